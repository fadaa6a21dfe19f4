#pragma once
// The main window (窗口), built from its definition (app/shell/control_table.h): a fixed
// dialog-style frame with the system menu and close button but no minimise or maximise box,
// the button-face background, the program's icon. Controls inside a group box are children of
// it, placed relative to it. Every control's ID is its row's (ControlId below).
//
// The keyboard works as in a dialog box, with the program's own rules: Tab and Shift+Tab walk
// the focus cycle (never typing a tab), Esc closes the window from every control, Enter starts
// a line in the multi-line boxes and does nothing anywhere else. The message loop hands each
// message to TranslateKeyboard first.
//
// On a screen of more than 96 pixels per inch (the manifest declares per-monitor awareness)
// every place and size of the definition is taken times the screen's scale, and the fonts are
// made at their scaled pixel sizes; moved to a screen of another scale (WM_DPICHANGED) the
// window lays itself out again for it. At 100 % it is exactly the definition.
//
// A file dropped anywhere on the window is reported to the drop listener when the shell takes
// it (shell::DroppedPicture: one file that exists, no folder); any other drop changes nothing.
//
// Closing the window destroys it and posts the quit request (exit code 0); destroying it from
// its owner (the destructor) posts none.
//
// It is the handlers' window (app/commands/window.h). Texts cross there: the controls hold
// UTF-16, the handlers UTF-8. Multi-line boxes give their lines joined by "\r\n", as the
// system's edit box holds them; a text set into one shows a lone "\n" or "\r" as a line break
// too.

#include <windows.h>
// HDROP
#include <shellapi.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/shell/control_table.h"
#include "app/shell/toolkit.h"
#include "app/win32/file_dialog.h"
#include "app/win32/gdi_object.h"

namespace veyla::win32 {

class PictureBox;

inline constexpr wchar_t kMainWindowClass[] = L"Veyla.MainWindow";
// The resource ID of the program's icon.
inline constexpr int kIconResource = 1;

// The control ID of each control of the window's definition: the base plus the control's row,
// so the window finds a click's button by it and other programs (tests, accessibility tools)
// find a control by its name through GetDlgCtrlID. The base is clear of IDOK, IDCANCEL and
// the other IDs the system gives meanings to.
inline constexpr int kFirstControlId = 1001;

// 0 when `controls` holds no control of that name.
constexpr int ControlId(std::string_view name,
                        std::span<const shell::ControlDefinition> controls = shell::kControls) {
  for (std::size_t row = 0; row < controls.size(); ++row) {
    if (controls[row].name == name) {
      return kFirstControlId + static_cast<int>(row);
    }
  }
  return 0;
}

// `text` with every line break as "\r\n", the only one the system's multi-line edit box
// shows as a break.
std::wstring WithWindowsLineBreaks(std::wstring_view text);

class MainWindow : public shell::MainWindow {
 public:
  // Builds the window and every control of `controls`, each visible or hidden as defined, not
  // yet shown. nullptr when the definition does not hold together (a name used twice, a
  // container that is neither the window nor one of its group boxes) or the system refuses a
  // window.
  static std::unique_ptr<MainWindow> Create(std::span<const shell::ControlDefinition> controls,
                                            FileDialogPrompt prompt);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Takes the keys the window handles itself (see above). True when `message` was used up
  // and must not be translated or dispatched.
  bool TranslateKeyboard(const MSG& message);

  // nullptr once the window is destroyed.
  HWND Handle() const { return handle_; }
  // The control of that name; nullptr when there is none (the file dialog has no window).
  HWND Control(std::string_view name) const;
  PictureBox* Pictures() const;
  // The pixels per inch the window is laid out for.
  UINT Dpi() const { return dpi_; }

  Result<std::string> GetText(app::EditBox box) override;
  void SetText(app::EditBox box, std::string_view utf8) override;
  void SetCaption(std::string_view utf8) override;
  void SetPicture(const std::filesystem::path& file) override;
  bool OpenFileDialog() override;
  std::string DialogFileName() override;

  void ListenForClicks(std::function<void(std::string_view button)> clicked) override {
    clicked_ = std::move(clicked);
  }
  void ListenForDroppedFiles(std::function<void(const std::filesystem::path&)> dropped) override {
    dropped_ = std::move(dropped);
  }
  void AnswerFileDialogWith(std::optional<std::filesystem::path> file) override;
  void ShowFirstTime() override;

 private:
  MainWindow() = default;
  bool Build(std::span<const shell::ControlDefinition> controls, FileDialogPrompt prompt);
  HWND CreateControl(const shell::ControlDefinition& control, HWND container, int id);
  static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT ControlColours(UINT message, HDC dc, HWND control);
  // Reports the picture a drop chooses, if any, and releases the drop.
  void TakeDroppedFiles(HDROP drop);
  // Fonts, the frame's size and every control's place for `dpi`.
  void LayOut(UINT dpi);
  void MoveFocus(bool backwards);
  void FocusRemembered();

  HWND handle_ = nullptr;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  std::span<const shell::ControlDefinition> definition_;
  bool quitWhenDestroyed_ = true;
  std::map<std::string, HWND, std::less<>> controls_;
  std::map<HWND, std::string> names_;
  struct OwnColours {
    shell::ControlColours colours;
    GdiObject<HBRUSH> background;  // nullptr: the system's
  };
  std::map<HWND, OwnColours> colours_;  // edit boxes with colours of their own
  GdiObject<HFONT> windowFont_;
  GdiObject<HFONT> statusFont_;
  HWND focusWhenInactive_ = nullptr;
  std::unique_ptr<FileDialogControl> dialog_;
  std::function<void(std::string_view)> clicked_;
  std::function<void(const std::filesystem::path&)> dropped_;
};

}  // namespace veyla::win32
