// Files that go wrong between the clicks through Windows mechanics: a picture another program
// holds open without sharing it, a read-only picture, and two programs hiding at once.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <thread>
#include <vector>

#include "app/commands/status_texts.h"
#include "cipher/message_cipher.h"
#include "handler_faults.h"
#include "support/windows_files.h"

namespace veyla::app::testing {
namespace {

// Another program's open of the file, sharing nothing, for the scope of the object.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& path)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr)) {}
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() { ::CloseHandle(handle_); }
  bool IsHeld() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST_F(CommandTest, APictureAnotherProgramHoldsIsReportedAndLeftAsItWas) {
  Choose(picture_);
  ASSERT_EQ(window_.caption, Stored(status::kOrdinaryPicture));
  {
    const HeldFile held(picture_);
    ASSERT_TRUE(held.IsHeld());
    Hide("msg", "pw");
    EXPECT_EQ(window_.caption,
              StoredText(status::HideFailed(Error{ErrorKind::PermissionDenied, 0, "open"})));
    // Choosing it meanwhile says it cannot be read, and never waits for the other program.
    Choose(picture_);
    EXPECT_EQ(window_.caption,
              StoredText(status::PictureUnreadable(Error{ErrorKind::PermissionDenied})));
  }
  EXPECT_EQ(ReadFileBytes(picture_), original_);
}

TEST_F(CommandTest, ReadOnlyCarrierIsRecognisedAndReadButNotWritten) {
  if (!veyla::testing::ReadOnlyFilesAreRefusedForWriting(dir_.path())) {
    GTEST_SKIP() << "this user writes read-only files (Wine run by root)";
  }
  Choose(picture_);
  Hide("只读也能读", "pw");
  const ByteString carrier = ReadFileBytes(picture_);
  ASSERT_TRUE(::SetFileAttributesW(picture_.c_str(), FILE_ATTRIBUTE_READONLY));

  Choose(picture_);
  EXPECT_EQ(window_.caption, Stored(status::kCarrierChosen));
  EXPECT_EQ(Read("pw"), Stored("只读也能读"));
  Hide("不能写", "");
  EXPECT_EQ(window_.caption,
            StoredText(status::HideFailed(Error{ErrorKind::PermissionDenied, 0, "open"})));
  ASSERT_TRUE(::SetFileAttributesW(picture_.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(ReadFileBytes(picture_), carrier);
}

// Two programs hiding into one picture at the same moment, each with its own state, window and
// open of the file, as two processes have (Windows keeps locks and sharing per open, not per
// process): every block arrives whole, so walking the trailers back from the end lands exactly
// on the picture's own last byte, and every hide of both is there.
TEST_F(CommandTest, TwoProgramsHidingAtOnceLeaveEveryBlockWhole) {
  constexpr int kHidesEach = 100;
  struct Program {
    FakeWindow window;
    ProgramState state;
    int hidden = 0;
  };
  std::array<Program, 2> programs;
  // Both choose first: a choice reads the file sharing it for reading only, which a hide of the
  // other program would meet.
  for (Program& program : programs) {
    program.window.dialogAnswers.push_back(Stored(picture_.string()));
    SelectPicture(program.state, program.window);
  }
  std::vector<std::thread> running;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    running.emplace_back([this, &program = programs[p], letter = static_cast<char>('a' + p)] {
      for (int i = 0; i < kHidesEach; ++i) {
        // The two programs' messages differ in letter and in length.
        const int length = 1 + (i * 7 + (letter - 'a') * 3) % 40;
        program.window.boxes[EditBox::Message] =
            Stored(std::string(static_cast<std::size_t>(length), letter));
        program.window.boxes[EditBox::HidePassword] = Text();
        HideMessage(program.state, program.window);
        if (program.window.caption == Stored(status::kHidden)) ++program.hidden;
      }
    });
  }
  for (std::thread& thread : running) thread.join();
  for (const Program& program : programs) EXPECT_EQ(program.hidden, kHidesEach);

  const ByteString bytes = ReadFileBytes(picture_);
  ASSERT_GE(bytes.size(), original_.size());
  EXPECT_TRUE(std::equal(original_.begin(), original_.end(), bytes.begin()));
  const veyla::testing::BlockWalk walk = veyla::testing::WalkBlocksBack(bytes, original_.size());
  EXPECT_EQ(walk.stoppedAt, original_.size()) << "the block ending there is not whole";
  std::map<char, int> hides;
  for (const veyla::testing::FoundBlock& block : walk.blocks) {
    EXPECT_EQ(block.flag, 0);
    const ByteString message = cipher::DecryptData(block.ciphertext, "kvb");
    ASSERT_FALSE(message.empty());
    EXPECT_TRUE(
        std::all_of(message.begin(), message.end(), [&](auto b) { return b == message[0]; }));
    ++hides[static_cast<char>(message[0])];
  }
  EXPECT_EQ(hides, (std::map<char, int>{{'a', kHidesEach}, {'b', kHidesEach}}));
}

}  // namespace
}  // namespace veyla::app::testing
