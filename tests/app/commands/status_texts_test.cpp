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
  leftBehind.undoLeft = 4096;
  EXPECT_EQ(HideFailed(cutBack), "Veyla没有藏进去：磁盘空间不足，" + unchanged);
  EXPECT_EQ(HideFailed(leftBehind),
            "Veyla没有藏进去：磁盘空间不足，图片末尾留下了4096字节不完整的数据");
  // Another program writing the file: said in full, and that nothing changed.
  EXPECT_EQ(HideFailed(Error{ErrorKind::Busy, EWOULDBLOCK, "lock"}),
            "Veyla没有藏进去：另一个程序正在写入这个文件，" + unchanged);
}

}  // namespace
}  // namespace veyla::app::status
