#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file.h"
#ifndef _WIN32
#include "support/child_process.h"
#include "support/file_attributes.h"
#endif
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;
using veyla::testing::ReadFileBytes;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

// Whether the scratch folder's file system keeps notes; the tests skip where it does not.
bool KeepsNotes(const File& file) {
  auto probe = file.ReadNote("veyla.probe");
  return probe.ok() || probe.error().sysErrno != ENOTSUP;
}

constexpr const char* kNoNotes = "the file system of the scratch folder keeps no notes";

TEST(FileNote, IsCreatedOnceReadBackAndRemovedWithoutTouchingTheContent) {
  ScratchDir dir;
  const auto path = dir / "f";
  WriteFileBytes(path, Bytes("content"));
  auto file = File::OpenForAppending(path).value();
  if (!KeepsNotes(file)) GTEST_SKIP() << kNoNotes;
  EXPECT_FALSE(file.ReadNote("veyla.test").value().has_value());
  const ByteString note = {'1', 0, 0xFF, ' '};
  ASSERT_TRUE(file.CreateNote("veyla.test", note).ok());
  EXPECT_EQ(file.ReadNote("veyla.test").value(), note);
  // Readers see it through their own opening.
  EXPECT_EQ(File::OpenForReading(path).value().ReadNote("veyla.test").value(), note);

  auto again = file.CreateNote("veyla.test", Bytes("other"));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().sysErrno, EEXIST);
  EXPECT_EQ(file.ReadNote("veyla.test").value(), note);

  ASSERT_TRUE(file.RemoveNote("veyla.test").ok());
  EXPECT_FALSE(file.ReadNote("veyla.test").value().has_value());
  EXPECT_TRUE(file.RemoveNote("veyla.test").ok());
  EXPECT_EQ(ReadFileBytes(path), Bytes("content"));
}

#ifndef _WIN32
// A user who may write a file but not read it may leave a note but not read one (the owner
// bits of an ordinary user: POSIX systems).
TEST(FileNote, ReadingOneNeedsReadAccess) {
  ScratchDir dir;
  dir.OpenToOtherUsers();
  const auto path = dir / "drop-box";
  WriteFileBytes(path, Bytes("content"));
  if (!KeepsNotes(File::OpenForReading(path).value())) GTEST_SKIP() << kNoNotes;
  veyla::testing::GiveToOrdinaryUser(path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_write);
  const int code = veyla::testing::RunAsOrdinaryUser([&] {
    auto file = File::OpenForAppending(path);
    if (!file) return 1;
    if (!file.value().CreateNote("veyla.test", Bytes("n"))) return 2;
    auto read = file.value().ReadNote("veyla.test");
    if (read.ok() || read.error().kind != ErrorKind::PermissionDenied) return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);
}
#endif

}  // namespace
}  // namespace veyla::platform
