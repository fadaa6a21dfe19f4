#pragma once
// The six operations the click handlers use, carried out on the Qt window. Texts cross here:
// the window holds Qt strings, the handlers UTF-8; multi-line boxes give and take their lines
// joined by "\r\n".

#include "app/shell/window_operations.h"

namespace veyla::window {

class MainWindow;

class WindowOperations : public shell::WindowOperations {
 public:
  // `window` must outlive this object.
  explicit WindowOperations(MainWindow& window) : window_(window) {}

  Result<std::string> GetText(app::EditBox box) override;
  void SetText(app::EditBox box, std::string_view utf8) override;
  void SetCaption(std::string_view utf8) override;

 private:
  void ShowPictureFile(const std::filesystem::path& file) override;
  bool ChooseFileInDialog() override;
  std::string ChosenFileName() override;

  MainWindow& window_;
};

}  // namespace veyla::window
