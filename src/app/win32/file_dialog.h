#pragma once
// The file-open dialog (通用对话框1). It is no window of its own: it exists as this object,
// which remembers the file name, and opens the system's modal dialog only while the user
// chooses.
//
// Who answers is a seam: the program asks GetOpenFileNameW (PromptWithOpenFileDialog); tests
// answer without showing anything.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veyla::win32 {

inline constexpr std::wstring_view kFileDialogTitle = L"请输入欲加解密的文件名：";
// The filter's one entry as the dialog shows it, and its pattern.
inline constexpr std::wstring_view kFileDialogFilterName = L"JPEG图形文件（*.jpg）";
inline constexpr std::wstring_view kFileDialogFilterPattern = L"*.jpg";

// Asks the user for a file, modally over `owner`, offering `offered` as the file name (empty
// for none). Gives the chosen file's full path, or nullopt when the user cancels.
using FileDialogPrompt =
    std::function<std::optional<std::wstring>(HWND owner, const std::wstring& offered)>;

// The system's dialog with the title and filter above; the file and its folder must exist, the
// read-only box is hidden, and choosing never changes the working folder (relative names typed
// into the file-name box keep resolving against the program's folder). A name too long for
// the dialog is not offered.
std::optional<std::wstring> PromptWithOpenFileDialog(HWND owner, const std::wstring& offered);

class FileDialogControl {
 public:
  // `owner` is the window the dialog is modal over.
  FileDialogControl(FileDialogPrompt prompt, HWND owner)
      : prompt_(std::move(prompt)), owner_(owner) {}

  // Shows the dialog offering the current file name. True when the user confirmed a file,
  // whose full path becomes the file name; a cancelled dialog leaves the name alone.
  bool Open();
  // Makes the next Open() confirm `path` at once, without showing anything, as if the user had
  // chosen it; nullopt drops an answer that no Open() took.
  void AnswerNextWith(std::optional<std::wstring> path) { answer_ = std::move(path); }
  // Empty until the first confirmed choice.
  const std::wstring& FileName() const { return fileName_; }

 private:
  FileDialogPrompt prompt_;
  HWND owner_;
  std::wstring fileName_;
  std::optional<std::wstring> answer_;
};

}  // namespace veyla::win32
