#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "carrier/hidden_block.h"
#include "command_fixture.h"
#include "text/encoding.h"

namespace veyla::app::testing {
namespace {

using ::testing::ElementsAre;
using veyla::testing::Concat;
using veyla::testing::HandTrailer;
using veyla::testing::HiddenBlock;

// --- Refusals: each leaves the state and the file as they were. ---

TEST_F(CommandTest, HideAndReadRefuseBeforeAPictureIsChosen) {
  window_.boxes[EditBox::Message] = "你好";
  window_.boxes[EditBox::FileName] = PictureName();  // typed, but never taken up
  window_.boxes[EditBox::RevealedMessage] = "旧的";

  HideMessage(state_, window_);
  EXPECT_EQ(window_.caption, status::kChoosePictureFirst);
  EXPECT_TRUE(state_.lastCipherBytes.empty());
  EXPECT_EQ(state_.hidePassword, "");

  ReadMessage(state_, window_);
  EXPECT_EQ(window_.caption, status::kChoosePictureFirst);
  EXPECT_EQ(window_.boxes[EditBox::RevealedMessage], "");
  EXPECT_EQ(ReadFileBytes(picture_), original_);
}

TEST_F(CommandTest, EmptyMessageIsRefusedAndKeepsTheLastHide) {
  Choose(picture_);
  Hide("第一条", "pw");
  const ProgramState afterFirst = state_;
  const ByteString fileAfterFirst = ReadFileBytes(picture_);

  Hide("", "另一个密码");
  EXPECT_EQ(window_.caption, status::kNoMessage);
  EXPECT_EQ(state_.hidePassword, afterFirst.hidePassword);
  EXPECT_EQ(state_.passwordFlag, afterFirst.passwordFlag);
  EXPECT_EQ(state_.lastCipherBytes, afterFirst.lastCipherBytes);
  EXPECT_EQ(ReadFileBytes(picture_), fileAfterFirst);
}

TEST_F(CommandTest, ReadRefusesWhenTheFileNameWasEmptiedAfterChoosing) {
  Choose(picture_);
  window_.boxes[EditBox::FileName] = "";
  window_.boxes[EditBox::RevealedMessage] = "旧的";
  EXPECT_EQ(Read(""), "");
  EXPECT_EQ(window_.caption, status::kChoosePictureFirst);
}

// --- Choosing a picture. ---

TEST_F(CommandTest, CancelledDialogWithEmptyNameChangesNothing) {
  window_.dialogAnswers.emplace_back(std::nullopt);
  SelectPicture(state_, window_);
  EXPECT_EQ(window_.dialogsOpened, 1);
  EXPECT_EQ(state_.pictureChosen, 0);
  EXPECT_TRUE(window_.pictures.empty());
  EXPECT_EQ(window_.captionsSet, 0);
}

TEST_F(CommandTest, CancelledDialogChecksTheTypedName) {
  Choose(picture_);
  Hide("hi", "");
  const auto other = dir_ / "typed.jpg";
  WriteFileBytes(other, original_);
  window_.boxes[EditBox::FileName] = other.string();

  window_.dialogAnswers.emplace_back(std::nullopt);
  SelectPicture(state_, window_);
  EXPECT_EQ(window_.boxes[EditBox::FileName], other.string());
  EXPECT_EQ(window_.pictures.back(), other);
  EXPECT_EQ(window_.caption, status::kOrdinaryPicture);
}

TEST_F(CommandTest, ChoosingTellsOrdinaryPicturesFromCarriers) {
  struct Case {
    const char* what;
    ByteString bytes;
    std::string_view caption;
  };
  const ByteString trailerOnly{0, 0, 0, 0, 0, 0, 0, 0, '1', '9', '7', '3'};
  ByteString markerNotLast = trailerOnly;
  markerNotLast.push_back(0);
  const Case cases[] = {
      {"plain picture", original_, status::kOrdinaryPicture},
      {"empty file", {}, status::kOrdinaryPicture},
      {"eleven bytes ending in the marker", ByteString(trailerOnly.begin() + 1, trailerOnly.end()),
       status::kOrdinaryPicture},
      {"a bare trailer", trailerOnly, status::kCarrierChosen},
      {"marker not last", markerNotLast, status::kOrdinaryPicture},
      // The window goes by the marker: a block whose length cannot fit is a carrier whose
      // message is damaged, as reading it then says.
      {"length beyond the file", Concat({ByteString(8, 1), HandTrailer(0, 4096)}),
       status::kCarrierChosen},
      {"negative length", Concat({ByteString(8, 1), HandTrailer(0, -8)}), status::kCarrierChosen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(picture_, c.bytes);
    Choose(picture_);
    EXPECT_EQ(window_.caption, c.caption);
    EXPECT_EQ(state_.pictureChosen, 1);
    EXPECT_EQ(window_.boxes[EditBox::FileName], PictureName());
    EXPECT_EQ(window_.pictures.back(), picture_);
    EXPECT_EQ(state_.readBuffer.size(), c.bytes.size() < 12 ? 0u : 12u);
  }
}

// A file that cannot be opened is taken up, but not passed off as an ordinary picture.
TEST_F(CommandTest, AMissingFileIsTakenUpAndSaidToBeMissing) {
  Choose(dir_ / "gone.jpg");
  EXPECT_EQ(state_.pictureChosen, 1);
  EXPECT_EQ(state_.readFileNumber, platform::kNoFile);  // never standard input's 0
  EXPECT_EQ(window_.caption, "无法读取图片：找不到这个文件");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "gone.jpg"));
  EXPECT_EQ(Read(""), "");
  EXPECT_EQ(window_.caption, "无法读取图片：找不到这个文件");
}

// --- Hiding and reading. ---

TEST_F(CommandTest, HideAppendsExactlyOneBlockAndReadsBack) {
  struct Case {
    const char* what;
    std::string_view message;
    std::string_view password;
    std::int32_t flag;
  };
  const Case cases[] = {
      {"with a password", "今晚八点老地方见 😊", "秘密", 1},
      {"without a password", "hello", "", 0},
      {"two lines", "第一行\r\n第二行", "pw", 1},
      {"blanks are a message and a password", "   ", " ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(picture_, original_);
    Choose(picture_);
    Hide(c.message, c.password);

    EXPECT_EQ(window_.caption, status::kHidden);
    EXPECT_EQ(state_.passwordFlag, c.flag);
    EXPECT_EQ(state_.hidePassword, c.flag == 1 ? text::Gb18030FromUtf8(c.password) : "kvb");
    EXPECT_EQ(state_.cipherLength, static_cast<std::int32_t>(state_.lastCipherBytes.size()));

    EXPECT_EQ(
        ReadFileBytes(picture_),
        veyla::testing::Concat({original_, carrier::EncodeBlock(state_.lastCipherBytes, c.flag)}));

    Choose(picture_);
    EXPECT_EQ(window_.caption, status::kCarrierChosen);
    EXPECT_EQ(Read(c.password), c.message);
    EXPECT_EQ(window_.caption, status::kCarrierChosen);
    EXPECT_EQ(state_.readPassword, state_.hidePassword);
  }
}

TEST_F(CommandTest, SecondHideWinsAndSuccessTextStaysUntilTheNextCheck) {
  Choose(picture_);
  Hide("first", "one");
  Hide("second", "");
  EXPECT_EQ(window_.caption, status::kHidden);
  EXPECT_EQ(Read("one"), "second");  // flag 0: the default password, whatever is typed
  EXPECT_EQ(state_.passwordFlag, 0);
  EXPECT_EQ(state_.readBuffer, state_.lastCipherBytes);
}

TEST_F(CommandTest, ReadPasswordRules) {
  Choose(picture_);
  Hide("locked", "right");

  window_.boxes[EditBox::RevealedMessage] = "旧的";
  EXPECT_EQ(Read(""), "");
  EXPECT_EQ(window_.caption, status::kPasswordNeeded);
  EXPECT_EQ(state_.passwordFlag, 1);

  EXPECT_EQ(Read("wrong"), "");
  EXPECT_EQ(window_.caption, "密码不对，或者隐藏的Veyla已损坏");

  EXPECT_EQ(Read("right"), "locked");
  EXPECT_EQ(window_.caption, status::kCarrierChosen);
}

// A message that holds a zero byte (hidden as data, not typed) is shown up to it.
TEST_F(CommandTest, TheRevealedMessageEndsAtItsFirstZeroByte) {
  WriteCarrier(picture_, HiddenBlock(ByteString{'a', 'b', 0, 'c', 'd'}, "kvb", 0));
  Choose(picture_);
  EXPECT_EQ(Read(""), "ab");
  EXPECT_EQ(window_.caption, status::kCarrierChosen);
}

// Blocks that decrypt to nothing say so; an empty block is the empty message, as before.
TEST_F(CommandTest, BlocksThatYieldNothingSaySo) {
  ByteString damagedFirstBlock = HiddenBlock(BytesFromText("twelve bytes"), "kvb", 0);
  damagedFirstBlock[2] ^= 0x40;
  struct Case {
    const char* what;
    ByteString block;
    std::string_view caption;
  };
  const Case cases[] = {
      {"damaged first block", damagedFirstBlock, status::kWrongPasswordOrDamaged},
      {"not whole blocks", Concat({ByteString(7, 1), HandTrailer(0, 7)}),
       status::kWrongPasswordOrDamaged},
      {"length beyond the file", Concat({ByteString(8, 1), HandTrailer(0, 4096)}),
       status::kWrongPasswordOrDamaged},
      {"negative length", Concat({ByteString(8, 1), HandTrailer(0, -8)}),
       status::kWrongPasswordOrDamaged},
      {"empty block", HandTrailer(0, 0), status::kCarrierChosen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(picture_, Concat({original_, c.block}));
    Choose(picture_);
    window_.boxes[EditBox::RevealedMessage] = "旧的";
    EXPECT_EQ(Read(""), "");
    EXPECT_EQ(window_.caption, c.caption);
  }
}

// --- Text that the stored encoding cannot carry unchanged. ---

// Such text (U+E78D would come back as U+FE10) is never hidden or used as a password, and the
// status line names the box. A window gives no text for an unpaired surrogate, which UTF-8
// cannot carry; that is refused the same way.
constexpr std::string_view kUnstorable = "密码\uE78D";
const Error kNoUtf8{ErrorKind::InvalidText, 0, "convert", "UTF-16 text at unit 2"};

TEST_F(CommandTest, HideRefusesTextThatCannotBeStored) {
  Choose(picture_);
  Hide("第一条", "pw");
  const ProgramState afterFirst = state_;
  const ByteString fileAfterFirst = ReadFileBytes(picture_);
  struct Case {
    const char* what;
    std::string_view message;
    std::string_view password;
    std::map<EditBox, Error> noText;
    std::string_view caption;
  };
  const std::string_view kMessageRefused = "Veyla没藏进去：留言含有无法保存的字符，图片未改动";
  const std::string_view kPasswordRefused = "Veyla没藏进去：密码含有无法保存的字符，图片未改动";
  const Case cases[] = {
      {"a message GB18030 cannot carry", kUnstorable, "另一个", {}, kMessageRefused},
      {"a password GB18030 cannot carry", "第二条", kUnstorable, {}, kPasswordRefused},
      {"a message that is no UTF-8", "第二条\xFF", "另一个", {}, kMessageRefused},
      {"no text for the message",
       "第二条",
       "另一个",
       {{EditBox::Message, kNoUtf8}},
       kMessageRefused},
      {"no text for the password",
       "第二条",
       "另一个",
       {{EditBox::HidePassword, kNoUtf8}},
       kPasswordRefused},
      {"no text for the file name",
       "第二条",
       "另一个",
       {{EditBox::FileName, kNoUtf8}},
       "Veyla没藏进去：文件名含无法保存的字符，图片未改动"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_.boxes[EditBox::FileName] = PictureName();
    window_.unstorable = c.noText;
    Hide(c.message, c.password);
    EXPECT_EQ(window_.caption, c.caption);
    EXPECT_EQ(ReadFileBytes(picture_), fileAfterFirst);
    // Like an empty message, refused text leaves the last hide in the state.
    if (!c.noText.contains(EditBox::FileName)) {
      EXPECT_EQ(state_.lastCipherBytes, afterFirst.lastCipherBytes);
      EXPECT_EQ(state_.hidePassword, afterFirst.hidePassword);
    }
  }
}

TEST_F(CommandTest, ReadRefusesAPasswordThatCannotBeStoredOnlyWhenItIsUsed) {
  Choose(picture_);
  Hide("有密码", "pw");
  for (const auto& noText : {std::map<EditBox, Error>{}, {{EditBox::ReadPassword, kNoUtf8}}}) {
    window_.boxes[EditBox::RevealedMessage] = "旧的";
    window_.unstorable = noText;
    EXPECT_EQ(Read(kUnstorable), "");
    EXPECT_EQ(window_.caption, "密码含有无法保存的字符");
  }

  // A block hidden without a password does not look at the box.
  Hide("无密码", "");
  EXPECT_EQ(Read(kUnstorable), "无密码");
  EXPECT_EQ(window_.caption, status::kCarrierChosen);
}

// File names never pass through the stored encoding: a name it cannot carry is opened as it
// is; only a name the window cannot give is taken up without being opened.
TEST_F(CommandTest, FileNamesAreOpenedAsTyped) {
  const auto named = dir_ / "\uE78D.jpg";
  WriteCarrier(named, HiddenBlock(BytesFromText("hi"), "kvb", 0));
  Choose(named);
  EXPECT_EQ(window_.caption, status::kCarrierChosen);
  EXPECT_EQ(Read(""), "hi");

  window_.unstorable = {{EditBox::FileName, kNoUtf8}};
  window_.dialogAnswers.emplace_back(std::nullopt);
  SelectPicture(state_, window_);
  EXPECT_EQ(state_.pictureChosen, 1);
  EXPECT_EQ(window_.pictures.back(), std::filesystem::path());
  EXPECT_EQ(window_.caption, "无法读取图片：文件名含无法保存的字符");
  EXPECT_EQ(Read(""), "");
  EXPECT_EQ(window_.caption, "无法读取图片：文件名含无法保存的字符");
}

// --- The hidden buttons. ---

TEST_F(CommandTest, DecryptLastBlockShowsTheLastHideUnderTheDefaultPassword) {
  window_.boxes[EditBox::RevealedMessage] = "旧的";
  DecryptLastBlock(state_, window_);
  EXPECT_EQ(window_.boxes[EditBox::RevealedMessage], "");  // nothing hidden yet

  Choose(picture_);
  Hide("无密码", "");
  DecryptLastBlock(state_, window_);
  EXPECT_EQ(window_.boxes[EditBox::RevealedMessage], "无密码");

  // A read of another file changes the flag and length but not what this button shows.
  const auto other = dir_ / "other.jpg";
  WriteCarrier(other, HiddenBlock(BytesFromText(text::Gb18030FromUtf8("别的")), "x", 1));
  Choose(other);
  EXPECT_EQ(Read("x"), "别的");
  DecryptLastBlock(state_, window_);
  EXPECT_EQ(window_.boxes[EditBox::RevealedMessage], "无密码");

  Choose(picture_);
  Hide("有密码", "secret");
  DecryptLastBlock(state_, window_);
  EXPECT_EQ(window_.boxes[EditBox::RevealedMessage], "");
}

TEST_F(CommandTest, LoadTestPictureTouchesOnlyThePictureBox) {
  LoadTestPicture(state_, window_);
  EXPECT_THAT(window_.pictures, ElementsAre(std::filesystem::path("d:\\8g.jpg")));
  EXPECT_EQ(state_.pictureChosen, 0);
  EXPECT_EQ(window_.captionsSet, 0);
  HideMessage(state_, window_);
  EXPECT_EQ(window_.caption, status::kChoosePictureFirst);
}

// --- Start and end of a run. ---

TEST_F(CommandTest, ReleaseGlobalsEmptiesTheTextsAndByteStringsOnly) {
  Choose(picture_);
  Hide("msg", "");
  Read("");
  OnMainWindowCreated(state_);  // sets pictureChosen back to 0 and nothing else
  EXPECT_EQ(state_.pictureChosen, 0);
  ASSERT_FALSE(state_.lastCipherBytes.empty());
  const std::int32_t flag = state_.passwordFlag;
  const std::int32_t length = state_.cipherLength;

  ReleaseGlobals(state_);
  EXPECT_EQ(state_.hidePassword, "");
  EXPECT_TRUE(state_.lastCipherBytes.empty());
  EXPECT_TRUE(state_.readBuffer.empty());
  EXPECT_EQ(state_.readPassword, "");
  EXPECT_EQ(state_.passwordFlag, flag);
  EXPECT_EQ(state_.cipherLength, length);
}

}  // namespace
}  // namespace veyla::app::testing
