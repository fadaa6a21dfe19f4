#pragma once
// The six operations the click handlers use, carried out on the Qt window. Texts cross here:
// the window holds Qt strings, the handlers stored text (GB18030); multi-line boxes give and
// take their lines joined by "\r\n".

#include "app/shell/window_operations.h"

namespace veyla::window {

class MainWindow;

class WindowOperations : public shell::WindowOperations {
 public:
  // `window` must outlive this object.
  explicit WindowOperations(MainWindow& window) : window_(window) {}

  Result<Text> GetText(app::EditBox box) override;
  void SetText(app::EditBox box, const Text& text) override;
  void SetCaption(const Text& text) override;

 private:
  void ShowPictureFile(const std::filesystem::path& file) override;
  bool ChooseFileInDialog() override;
  std::string ChosenFileName() override;

  MainWindow& window_;
};

}  // namespace veyla::window
