#include "app/win32/file_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace veyla::win32 {
namespace {

// Room for the longest path the system takes (with the \\?\ prefix), and its terminator.
constexpr std::size_t kLongestPath = 32768;

// "name\0pattern\0\0", the form the dialog takes its filters in (the literal's own terminator
// ends the list). The one entry keeps its name; its pattern also lets through the .jpeg files
// that cameras and other systems write (the dialog's patterns ignore case).
constexpr wchar_t kFilter[] = L"JPEG图形文件（*.jpg）\0*.jpg;*.jpeg\0";

}  // namespace

std::optional<std::wstring> PromptWithOpenFileDialog(HWND owner, const std::wstring& offered) {
  std::vector<wchar_t> name(kLongestPath, L'\0');
  if (offered.size() < name.size()) {
    std::copy(offered.begin(), offered.end(), name.begin());
  }
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrTitle = L"请输入欲加解密的文件名：";
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  // OFN_NOCHANGEDIR does not hold for the open dialog on every Windows version: the working
  // folder is put back by hand.
  std::error_code unknown;
  const std::filesystem::path workingFolder = std::filesystem::current_path(unknown);
  const BOOL chosen = GetOpenFileNameW(&dialog);
  if (!unknown) {
    std::filesystem::current_path(workingFolder, unknown);
  }
  if (!chosen) {
    return std::nullopt;  // cancelled, or the dialog failed: either way nothing is chosen
  }
  return std::wstring(name.data());
}

}  // namespace veyla::win32
