// Files that go wrong between the clicks: every failure ends in a clear status text and a
// carrier holding exactly the bytes it held before.

#include <gtest/gtest.h>

#include "app/commands/status_texts.h"
#include "handler_faults.h"

namespace veyla::app::testing {
namespace {

TEST_F(CommandTest, FileDeletedBeforeHidingIsReportedAndNotCreated) {
  Choose(picture_);
  std::filesystem::remove(picture_);
  Hide("msg", "pw");
  EXPECT_TRUE(StartsWith(window_.caption, FailurePrefix()));
  EXPECT_NE(window_.caption, Stored(status::kHidden));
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

}  // namespace
}  // namespace veyla::app::testing
