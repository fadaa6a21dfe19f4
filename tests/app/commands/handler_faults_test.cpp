// Files that go wrong between the clicks: every failure ends in a clear status text and a
// carrier holding exactly the bytes it held before. Each system's own ways of making a file go
// wrong live in handler_faults_{posix,windows}_test.cpp.

#include "handler_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <thread>
#include <vector>

#include "app/commands/status_texts.h"
#include "cipher/message_cipher.h"

namespace veyla::app::testing {
namespace {

TEST_F(CommandTest, FileDeletedBeforeHidingIsReportedAndNotCreated) {
  Choose(picture_);
  std::filesystem::remove(picture_);
  Hide("msg", "pw");
  EXPECT_TRUE(StartsWith(window_.caption, FailurePrefix()));
  EXPECT_NE(window_.caption, status::kHidden);
  EXPECT_FALSE(std::filesystem::exists(picture_));
  // The state describes the attempted hide all the same.
  EXPECT_EQ(state_.passwordFlag, 1);
  EXPECT_FALSE(state_.lastCipherBytes.empty());
}

// The chosen picture is swapped for something else before 按钮1 is clicked (more ways for
// each system in its own file).
TEST_F(FaultTest, FaultTableBetweenChoosingAndHiding) {
  const Replacement rows[] = {
      {"deleted", [](const auto& p) { std::filesystem::remove(p); }, ErrorKind::NotFound},
      {"replaced by a folder",
       [](const auto& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       },
       ErrorKind::NotRegularFile},
  };
  for (const Replacement& row : rows) ExpectHideRefusedAfter(row);
}

TEST_F(CommandTest, ReadOnlyCarrierIsRecognisedAndReadButNotWritten) {
  Choose(picture_);
  Hide("只读也能读", "pw");
  const ByteString carrier = ReadFileBytes(picture_);
  const std::optional<int> code = RunWithReadOnlyPicture(picture_, dir_, [&] {
    Choose(picture_);
    if (window_.caption != status::kCarrierChosen) return 1;
    if (Read("pw") != "只读也能读") return 2;
    Hide("不能写", "");
    if (window_.caption != status::HideFailed(Error{ErrorKind::PermissionDenied, 0, "open"}))
      return 3;
    return 0;
  });
  if (!code) GTEST_SKIP() << "this user writes read-only files (Wine run by root)";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(ReadFileBytes(picture_), carrier);
}

// Two programs hiding into one picture at the same moment, each with its own state, window and
// open of the file (the lock belongs to the open, on every system): every block arrives whole,
// so walking the trailers back from the end lands exactly on the picture's own last byte, and
// every hide that said so is there. A click waits only briefly for the other program: on a slow
// disk it may give up, and says so.
TEST_F(CommandTest, TwoProgramsHidingAtOnceLeaveEveryBlockWhole) {
  constexpr int kHidesEach = 100;
  const std::string busy = status::HideFailed(Error{ErrorKind::Busy, 0, "lock"});
  struct Program {
    FakeWindow window;
    ProgramState state;
    int hidden = 0;
    int other = 0;  // captions that are neither success nor a busy file
  };
  std::array<Program, 2> programs;
  // Both choose first: a choice reads the file sharing it for reading only, which a hide of the
  // other program would meet.
  for (Program& program : programs) {
    program.window.dialogAnswers.emplace_back(picture_.string());
    SelectPicture(program.state, program.window);
  }
  std::vector<std::thread> running;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    running.emplace_back([&busy, &program = programs[p], letter = static_cast<char>('a' + p)] {
      for (int i = 0; i < kHidesEach; ++i) {
        // The two programs' messages differ in letter and in length.
        const int length = 1 + (i * 7 + (letter - 'a') * 3) % 40;
        program.window.boxes[EditBox::Message] =
            std::string(static_cast<std::size_t>(length), letter);
        program.window.boxes[EditBox::HidePassword] = "";
        HideMessage(program.state, program.window);
        if (program.window.caption == status::kHidden) {
          ++program.hidden;
        } else if (program.window.caption != busy) {
          ++program.other;
        }
      }
    });
  }
  for (std::thread& thread : running) thread.join();
  for (const Program& program : programs) {
    EXPECT_EQ(program.other, 0);
    EXPECT_GT(program.hidden, 0);
  }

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
  std::map<char, int> hidden;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    if (programs[p].hidden != 0) hidden[static_cast<char>('a' + p)] = programs[p].hidden;
  }
  EXPECT_EQ(hides, hidden);
}

}  // namespace
}  // namespace veyla::app::testing
