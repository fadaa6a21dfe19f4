// What only the Windows side of the file layer has to get right: device names and pipes,
// names in any language, the sharing of an open file, and a full disk.

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "../file_openers.h"
#include "platform/file.h"
#include "platform/file_name.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "support/windows_command_line.h"

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;
using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WideFromUtf8;
using veyla::testing::WriteFileBytes;

using Opener = Result<File> (*)(const std::filesystem::path&);
constexpr std::array<Opener, 2> kOpeners = {&File::OpenForReading, &File::OpenForAppending};

Result<void> Append(File& file, std::string_view text) {
  return AppendOrCutBack(file, Bytes(text));
}

// The server end of a named pipe that never waits: whether a client has connected shows at
// once.
class PipeServer {
 public:
  explicit PipeServer(const std::wstring& name)
      : handle_(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT,
                                   1, 4096, 4096, 0, nullptr)) {}
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;
  ~PipeServer() { ::CloseHandle(handle_); }

  bool IsListening() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool HasClient() const {
    return !::ConnectNamedPipe(handle_, nullptr) && ::GetLastError() == ERROR_PIPE_CONNECTED;
  }

 private:
  HANDLE handle_;
};

struct Refusal {
  std::string name;  // UTF-8, as a front end passes it
  ErrorKind expected;
};

TEST(WindowsFileOpen, RefusesDevicesAndPipesWithoutOpeningThem) {
  ScratchDir dir;
  const std::string pipe = R"(\\.\pipe\veyla-test-)" + std::to_string(::GetCurrentProcessId());
  const PipeServer server(WideFromUtf8(pipe));
  ASSERT_TRUE(server.IsListening());
  const std::string folder = Utf8FromPath(dir.path());
  const std::vector<Refusal> refusals = {
      {"NUL", ErrorKind::NotRegularFile},
      {folder + R"(\NUL)", ErrorKind::NotRegularFile},  // a device name in any folder
      {"con", ErrorKind::NotRegularFile},
      {"COM1", ErrorKind::NotRegularFile},
      {"CONIN$", ErrorKind::NotRegularFile},
      {R"(\\.\NUL)", ErrorKind::NotRegularFile},
      {R"(\\?\GLOBALROOT\Device\Null)", ErrorKind::NotRegularFile},
      {pipe, ErrorKind::NotRegularFile},
  };
  for (const Opener open : kOpeners) {
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(r.name);
      auto file = open(PathFromUtf8(r.name));
      ASSERT_FALSE(file.ok());
      EXPECT_EQ(file.error().kind, r.expected);
      EXPECT_EQ(file.error().operation, "open");
    }
  }
  EXPECT_FALSE(server.HasClient()) << "the pipe was opened";
}

TEST(WindowsFileOpen, NamesInAnyLanguageOpenTheFileTheyName) {
  ScratchDir dir;
  for (const std::string name : {"你好 Veyla.jpg", "Ελληνικά.jpg", "😀 ü.jpg"}) {
    SCOPED_TRACE(name);
    // Made with the system's own UTF-16 name, not through the code under test.
    const std::filesystem::path wide = dir.path() / WideFromUtf8(name);
    WriteFileBytes(wide, Bytes("picture"));
    const std::string utf8 = Utf8FromPath(dir.path()) + "\\" + name;
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(utf8)), utf8);

    auto file = File::OpenForAppending(PathFromUtf8(utf8));
    ASSERT_TRUE(file.ok()) << file.error().Describe();
    ASSERT_TRUE(Append(file.value(), "+block").ok());
    file.value().Close();
    EXPECT_EQ(ReadWholeStream(PathFromUtf8(utf8), 100).value(), Bytes("picture+block"));
    EXPECT_EQ(ReadFileBytes(wide), Bytes("picture+block"));
  }
  // Nothing was made under another name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            3);
}

// Whether another program may open the file, as the sharing of our open allows.
bool OthersCanOpen(const std::filesystem::path& path, DWORD access) {
  const HANDLE other = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(other);
  return true;
}

// A carrier open for reading lets writers in: the lock orders them. Windows locks keep
// everyone off the bytes they cover, so the lock lies beyond the data and a writer's lock never
// stops a read.
TEST(WindowsFileSharing, AReadLetsWritersInAndTheLockOrdersThem) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("abc"));
  auto reading = File::OpenForReading(path);
  ASSERT_TRUE(reading.ok());
  EXPECT_TRUE(OthersCanOpen(path, GENERIC_READ | GENERIC_WRITE));
  auto writing = File::OpenForAppending(path);
  ASSERT_TRUE(writing.ok()) << writing.error().Describe();
  const LockWait brief{std::chrono::milliseconds(50), {}};

  ASSERT_TRUE(reading.value().Lock(LockMode::Shared, brief).ok());
  auto refused = writing.value().Lock(LockMode::Exclusive, brief);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::InUse);
  reading.value().Unlock();

  ASSERT_TRUE(writing.value().Lock(LockMode::Exclusive, brief).ok());
  EXPECT_EQ(reading.value().Lock(LockMode::Shared, brief).error().kind, ErrorKind::Busy);
  EXPECT_EQ(reading.value().Read(10).value(), Bytes("abc"));
  EXPECT_EQ(File::OpenForReading(path).value().Read(10).value(), Bytes("abc"));
  ASSERT_TRUE(Append(writing.value(), "def").ok());
  EXPECT_EQ(File::OpenForReading(path).value().Read(10).value(), Bytes("abcdef"));
}

// Another program that opened the file without sharing it (an image editor may) keeps every
// opening out, and is named for what it does, not as a refused permission.
TEST(WindowsFileSharing, AFileHeldWithoutSharingIsInUseNotForbidden) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("abc"));
  const HANDLE held =
      ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (const Opener open : kEveryOpener) {
    auto file = open(path);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().kind, ErrorKind::InUse);
    EXPECT_EQ(file.error().Describe(), "open: Another program has the file open");
  }
  const auto whole = ReadWholeStream(path, 100);
  ASSERT_FALSE(whole.ok());
  EXPECT_EQ(whole.error().kind, ErrorKind::InUse);
  ::CloseHandle(held);
  for (const Opener open : kEveryOpener) EXPECT_TRUE(open(path).ok());
}

// Two appenders of one file let each other in, and readers.
TEST(WindowsFileSharing, AnAppendSharesReadingAndWriting) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("head"));
  auto first = File::OpenForAppending(path);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(OthersCanOpen(path, GENERIC_READ));
  EXPECT_TRUE(OthersCanOpen(path, GENERIC_READ | GENERIC_WRITE));
  EXPECT_TRUE(File::OpenForAppending(path).ok());
  EXPECT_TRUE(File::OpenForReading(path).ok());
}

// Gives `bytes` of the file's end back to the disk.
void CutOff(const std::filesystem::path& path, LONGLONG bytes) {
  const HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  ASSERT_TRUE(::GetFileSizeEx(file, &size));
  size.QuadPart -= bytes;
  EXPECT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file));
  ::CloseHandle(file);
}

// The folder named by VEYLA_TEST_FULL_DISK lies on a small file system of its own that the
// test may fill (full_disk_test.sh makes one). Appending there runs out of space part-way,
// and the file must be cut back to what it was.
TEST(WindowsFileAppend, AFullDiskLeavesTheFileUnchanged) {
  const char* folder = std::getenv("VEYLA_TEST_FULL_DISK");
  if (folder == nullptr) GTEST_SKIP() << "needs a small disk to fill: full_disk_test.sh";
  const std::filesystem::path path = PathFromUtf8(folder) / "carrier";
  const std::filesystem::path filler = PathFromUtf8(folder) / "filler";
  const ByteString before = Bytes("original content");
  WriteFileBytes(path, before);
  {
    // Fills the disk to the last byte.
    const ByteString chunk(4096, 0xEE);
    const HANDLE fill =
        ::CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(fill, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    while (::WriteFile(fill, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr) &&
           written > 0) {
    }
    ::CloseHandle(fill);
  }
  const ByteString block(256 * 1024, 0xAB);
  // Room for part of the block, the end of the carrier's last page or more: the write starts
  // and then runs out of space.
  for (const LONGLONG freed : {0, 64 * 1024}) {
    SCOPED_TRACE(freed);
    if (freed > 0) CutOff(filler, freed);
    auto file = File::OpenForAppending(path);
    ASSERT_TRUE(file.ok()) << file.error().Describe();
    auto appended = AppendOrCutBack(file.value(), block);
    ASSERT_FALSE(appended.ok());
    EXPECT_EQ(appended.error().kind, ErrorKind::NoSpace);
    EXPECT_EQ(appended.error().operation, "write");
    file.value().Close();
    EXPECT_EQ(ReadFileBytes(path), before);
  }
}

}  // namespace
}  // namespace veyla::platform
