#pragma once
// The six operations the click handlers use, carried out on the Qt window. Texts cross here:
// the window holds Qt strings, the handlers UTF-8; multi-line boxes give and take their lines
// joined by "\r\n".

#include "app/commands/window.h"

namespace veyla::window {

class MainWindow;

class WindowOperations : public app::Window {
 public:
  // `window` must outlive this object.
  explicit WindowOperations(MainWindow& window) : window_(window) {}

  Result<std::string> GetText(app::EditBox box) override;
  void SetText(app::EditBox box, std::string_view utf8) override;
  void SetCaption(std::string_view utf8) override;
  void SetPicture(const std::filesystem::path& file) override;
  bool OpenFileDialog() override;
  std::string DialogFileName() override;

 private:
  MainWindow& window_;
};

}  // namespace veyla::window
