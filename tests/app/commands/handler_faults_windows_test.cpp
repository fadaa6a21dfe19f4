// Files that go wrong between the clicks through Windows mechanics: a picture another program
// holds open without sharing it.

#include <gtest/gtest.h>
#include <windows.h>

#include "app/commands/status_texts.h"
#include "handler_faults.h"
#include "support/windows_files.h"

namespace veyla::app::testing {

std::optional<int> RunWithReadOnlyPicture(const std::filesystem::path& picture,
                                          const veyla::testing::ScratchDir& dir,
                                          const std::function<int()>& body) {
  if (!veyla::testing::ReadOnlyFilesAreRefusedForWriting(dir.path())) return std::nullopt;
  ::SetFileAttributesW(picture.c_str(), FILE_ATTRIBUTE_READONLY);
  const int code = body();
  ::SetFileAttributesW(picture.c_str(), FILE_ATTRIBUTE_NORMAL);
  return code;
}

namespace {

// Another program's open of the file, sharing nothing, for the scope of the object.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& path)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr)) {}
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() { ::CloseHandle(handle_); }
  bool IsHeld() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST_F(CommandTest, APictureAnotherProgramHoldsIsReportedAndLeftAsItWas) {
  Choose(picture_);
  ASSERT_EQ(window_.caption, status::kOrdinaryPicture);
  {
    const HeldFile held(picture_);
    ASSERT_TRUE(held.IsHeld());
    // Named for what keeps it out, not as a refused permission.
    Hide("msg", "pw");
    EXPECT_EQ(window_.caption, "Veyla没藏进去：文件被其他程序占用，图片未改动");
    // Choosing it meanwhile says it cannot be read, and never waits for the other program.
    Choose(picture_);
    EXPECT_EQ(window_.caption, "无法读取图片：文件被其他程序占用");
  }
  EXPECT_EQ(ReadFileBytes(picture_), original_);
}

}  // namespace
}  // namespace veyla::app::testing
