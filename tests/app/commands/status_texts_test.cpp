#include "app/commands/status_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

namespace veyla::app::status {
namespace {

// A hide whose partly written block could not be cut off again has changed the picture: its
// text must not claim the picture is unchanged, and says how many bytes were left.
TEST(StatusTexts, HideFailedSaysWhetherThePictureIsUnchanged) {
  const Error cutBack{ErrorKind::NoSpace, ENOSPC, "write"};
  Error leftBehind = cutBack;
  leftBehind.undoErrno = EROFS;
  leftBehind.undoLeft = 4096;
  EXPECT_EQ(HideFailed(cutBack), "Veyla没藏进去：磁盘空间不足，图片未改动");
  EXPECT_EQ(HideFailed(leftBehind), "Veyla没藏进去，图片末尾留下4096字节残缺数据");
  EXPECT_EQ(HideFailed(Error{ErrorKind::Busy, EWOULDBLOCK, "lock"}),
            "Veyla没藏进去：别的程序正在写入此文件，图片未改动");
}

// A failure with no words of its own names the system's error by its number: the system's
// description would not fit the status line.
TEST(StatusTexts, OtherFailuresGiveTheSystemsErrorNumber) {
  EXPECT_EQ(HideFailed(Error{ErrorKind::Io, EIO, "write"}),
            "Veyla没藏进去：读写出错（错误码" + std::to_string(EIO) + "），图片未改动");
  EXPECT_EQ(PictureUnreadable(Error{ErrorKind::Io, 0, "read"}), "无法读取图片：读写出错");
}

// Every edge refuses a hide through HideRefusal: an empty message first, then text that cannot
// be stored, the message's before the password's.
TEST(StatusTexts, HideRefusalsComeInTheWindowsOrder) {
  const Error invalid{ErrorKind::InvalidText};
  const std::string messageRefused = "Veyla没藏进去：留言含有无法保存的字符，图片未改动";
  const std::string passwordRefused = "Veyla没藏进去：密码含有无法保存的字符，图片未改动";
  struct Case {
    const char* name;
    Result<std::size_t> messageSize;
    Result<Text> password;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"may go on", std::size_t{5}, Text("pw"), std::nullopt},
      {"empty password may go on", std::size_t{1}, Text(), std::nullopt},
      {"empty message", std::size_t{0}, Text("pw"), std::string(kNoMessage)},
      {"empty message before the password", std::size_t{0}, invalid, std::string(kNoMessage)},
      {"message not storable", invalid, Text("pw"), messageRefused},
      {"message before password", invalid, invalid, messageRefused},
      {"password not storable", std::size_t{3}, invalid, passwordRefused},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HideRefusal(c.messageSize, c.password), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace veyla::app::status
