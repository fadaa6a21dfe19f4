#include "app/commands/status_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace veyla::app::status {
namespace {

// A hide whose partly written block could not be cut off again has changed the picture: its
// text keeps the cause but must not claim the picture is unchanged.
TEST(StatusTexts, HideFailedSaysWhetherThePictureIsUnchanged) {
  const std::string unchanged = "图片未改动";
  const Error cutBack{ErrorKind::NoSpace, ENOSPC, "write"};
  Error leftBehind = cutBack;
  leftBehind.undoErrno = EROFS;
  EXPECT_EQ(HideFailed(cutBack), "Veyla没有藏进去：磁盘空间不足，" + unchanged);
  EXPECT_EQ(HideFailed(leftBehind).find(unchanged), std::string::npos);
  EXPECT_EQ(HideFailed(leftBehind).rfind("Veyla没有藏进去：磁盘空间不足，", 0), 0u);
}

}  // namespace
}  // namespace veyla::app::status
