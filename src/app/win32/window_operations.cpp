/*
 * Carries each operation onto a control the main window finds by name, converting texts between
 * UTF-8 and UTF-16; a control the window lacks reads as empty text or is left as it is. Picture
 * display and the file dialog go through to the window's own picture box and dialog objects.
 */
#include "app/win32/window_operations.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "app/shell/control_table.h"
#include "app/win32/main_window.h"
#include "app/win32/picture_box.h"
#include "app/win32/wide_text.h"

namespace veyla::win32 {
namespace {

using shell::ControlName;

bool IsMultiLine(HWND box) {
  return (GetWindowLongPtrW(box, GWL_STYLE) & ES_MULTILINE) != 0;
}

}  // namespace

// Each lone "\r", lone "\n" and "\r\n" becomes one "\r\n": "a\nb\r\nc\r" becomes
// "a\r\nb\r\nc\r\n"; the reserve is only a lower bound.
std::wstring WithWindowsLineBreaks(std::wstring_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      result += L"\r\n";
      // A "\r" followed by "\n" is one break, so the "\n" is skipped rather than doubled.
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
        ++i;
      }
    } else {
      result += text[i];
    }
  }
  return result;
}

Result<std::string> WindowOperations::GetText(app::EditBox box) {
  HWND control = window_.Control(ControlName(box));
  if (control == nullptr) {
    return std::string();
  }
  // Room for the reported length plus the terminator GetWindowTextW writes; the string is then cut
  // to the count it says it copied.
  std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  shown.resize(static_cast<std::size_t>(
      GetWindowTextW(control, shown.data(), static_cast<int>(shown.size()))));
  return CheckedUtf8FromWide(shown);
}

void WindowOperations::SetText(app::EditBox box, std::string_view utf8) {
  HWND control = window_.Control(ControlName(box));
  if (control == nullptr) {
    return;
  }
  std::wstring shown = WideFromUtf8(utf8);
  if (IsMultiLine(control)) {
    shown = WithWindowsLineBreaks(shown);
  }
  SetWindowTextW(control, shown.c_str());
}

void WindowOperations::SetCaption(std::string_view utf8) {
  if (HWND status = window_.Control(shell::control::kStatusLine)) {
    SetWindowTextW(status, WideFromUtf8(utf8).c_str());
    UpdateWindow(status);  // at once, not when the handler has returned
  }
}

void WindowOperations::ShowPictureFile(const std::filesystem::path& file) {
  if (PictureBox* pictures = window_.Pictures()) {
    pictures->ShowPictureFile(file);
  }
}

bool WindowOperations::ChooseFileInDialog() {
  return window_.FileDialog().Open();
}

std::string WindowOperations::ChosenFileName() {
  return Utf8FromWide(window_.FileDialog().FileName());
}

}  // namespace veyla::win32
