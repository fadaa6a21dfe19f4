#pragma once
// The six operations the click handlers use, carried out on the Win32 window. Texts cross
// here: the controls hold UTF-16, the handlers UTF-8. Multi-line boxes give
// their lines joined by "\r\n", as the system's edit box holds them; a text set into one shows
// a lone "\n" or "\r" as a line break too.

#include <string>
#include <string_view>

#include "app/shell/window_operations.h"

namespace veyla::win32 {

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

// `text` with every line break as "\r\n", the only one the system's multi-line edit box
// shows as a break.
std::wstring WithWindowsLineBreaks(std::wstring_view text);

}  // namespace veyla::win32
