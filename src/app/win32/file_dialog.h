#pragma once
// The file-open dialog (通用对话框1) on Win32: the system's dialog behind the shell's control.

#include <windows.h>

#include <optional>
#include <string>

#include "app/shell/file_dialog.h"

namespace veyla::win32 {

using FileDialogControl = shell::FileDialogControl<std::wstring, HWND>;
using FileDialogPrompt = FileDialogControl::Prompt;

// The system's dialog, titled "请输入欲加解密的文件名：" with the one filter entry
// "JPEG图形文件（*.jpg）" (*.jpg); the file and its folder must exist, the
// read-only box is hidden, and choosing never changes the working folder (relative names typed
// into the file-name box keep resolving against the program's folder). A name too long for
// the dialog is not offered.
std::optional<std::wstring> PromptWithOpenFileDialog(HWND owner, const std::wstring& offered);

}  // namespace veyla::win32
