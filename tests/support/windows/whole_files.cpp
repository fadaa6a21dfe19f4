/*
 * Reads and writes whole files through Win32 handles held in OpenFile, which closes its handle on
 * every path out and reports a failed explicit Close. Failures throw std::system_error with
 * GetLastError and the path. Reads take 64 KiB chunks until a zero-byte read; writes go in pieces
 * of at most 1 MiB until every byte is out.
 */
#include "support/whole_files.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <system_error>

namespace veyla::testing {

namespace {

[[noreturn]] void Fail(const char* operation, const std::filesystem::path& path) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                          std::string(operation) + " " + path.string());
}

// Closes the handle on every path out; a failed close after writing is reported.
class OpenFile {
 public:
  // Read and write sharing lets the open succeed while other handles to the file are open for
  // reading or writing.
  OpenFile(const std::filesystem::path& path, DWORD access, DWORD disposition) : path_(path) {
    handle_ = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) Fail("open", path);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }

  HANDLE handle() const { return handle_; }
  void Close() {
    // The member is cleared before closing, so the destructor skips this handle even when
    // CloseHandle fails and Fail throws.
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) Fail("close", path_);
  }

 private:
  std::filesystem::path path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

ByteString Bytes(std::string_view text) {
  return ByteString(text.begin(), text.end());
}

ByteString ReadFileBytes(const std::filesystem::path& path) {
  OpenFile file(path, GENERIC_READ, OPEN_EXISTING);
  ByteString bytes;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.handle(), chunk.data(), static_cast<DWORD>(chunk.size()), &got,
                    nullptr)) {
      Fail("read", path);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  file.Close();
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const ByteString& bytes) {
  OpenFile file(path, GENERIC_WRITE, CREATE_ALWAYS);
  std::span<const std::uint8_t> rest(bytes);
  while (!rest.empty()) {
    DWORD written = 0;
    // Pieces are capped at 1 MiB, which also keeps the count within a DWORD.
    const auto count = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 20));
    if (!::WriteFile(file.handle(), rest.data(), count, &written, nullptr) || written == 0) {
      Fail("write", path);
    }
    rest = rest.subspan(written);
  }
  file.Close();
}

}  // namespace veyla::testing
