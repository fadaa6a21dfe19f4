#include "support/scratch_dir.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <system_error>

namespace veyla::testing {

namespace {
std::atomic<unsigned> gMade{0};
}  // namespace

ScratchDir::ScratchDir() {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = L"veyla-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(gMade++) + L"-" +
                              std::to_wstring(::GetTickCount64());
    path_ = temp / name;
    if (::CreateDirectoryW(path_.c_str(), nullptr)) return;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                          "CreateDirectoryW " + path_.string());
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;  // a destructor cannot fail the test; the folder is a temporary one
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::OpenToOtherUsers() const {
  // The folder lies in the user's temporary folder with the access it inherits from there;
  // Windows tests give up no rights, so there is nothing to open.
}

}  // namespace veyla::testing
