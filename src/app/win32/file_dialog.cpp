#include "app/win32/file_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace veyla::win32 {
namespace {

// Room for the longest path the system takes (with the \\?\ prefix), and its terminator.
constexpr std::size_t kLongestPath = 32768;

// "name\0pattern\0\0", the form the dialog takes its filters in.
std::wstring FilterList() {
  std::wstring filter(kFileDialogFilterName);
  filter += L'\0';
  filter += kFileDialogFilterPattern;
  filter += L'\0';
  return filter;  // the string's own terminator ends the list
}

// Empty when the system cannot say.
std::wstring WorkingFolder() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  if (folder.empty()) {
    return {};
  }
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  return folder;
}

}  // namespace

std::optional<std::wstring> PromptWithOpenFileDialog(HWND owner, const std::wstring& offered) {
  std::vector<wchar_t> name(kLongestPath, L'\0');
  if (offered.size() < name.size()) {
    std::copy(offered.begin(), offered.end(), name.begin());
  }
  const std::wstring filter = FilterList();
  const std::wstring title(kFileDialogTitle);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  // OFN_NOCHANGEDIR does not hold for the open dialog on every Windows version: the working
  // folder is put back by hand.
  const std::wstring workingFolder = WorkingFolder();
  const BOOL chosen = GetOpenFileNameW(&dialog);
  if (!workingFolder.empty()) {
    SetCurrentDirectoryW(workingFolder.c_str());
  }
  if (!chosen) {
    return std::nullopt;  // cancelled, or the dialog failed: either way nothing is chosen
  }
  return std::wstring(name.data());
}

bool FileDialogControl::Open() {
  std::optional<std::wstring> chosen =
      answer_ ? std::exchange(answer_, std::nullopt) : prompt_(owner_, fileName_);
  if (!chosen) {
    return false;
  }
  fileName_ = std::move(*chosen);
  return true;
}

}  // namespace veyla::win32
