#pragma once
// A scratch folder with a picture file, a fake window and a fresh program state.

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "app/commands/handlers.h"
#include "app/commands/status_texts.h"
#include "common/byte_string.h"
#include "fake_window.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::app::testing {

using veyla::testing::ReadFileBytes;
using veyla::testing::WriteFileBytes;

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(picture_, original_); }

  // The picture's own bytes followed by `block`.
  void WriteCarrier(const std::filesystem::path& path, const ByteString& block) const {
    WriteFileBytes(path, veyla::testing::Concat({original_, block}));
  }

  std::string PictureName() const { return picture_.string(); }

  // Chooses `path` through the dialog, as a click on 浏览按钮 does.
  void Choose(const std::filesystem::path& path) {
    window_.dialogAnswers.emplace_back(path.string());
    SelectPicture(state_, window_);
  }
  void Hide(std::string_view messageUtf8, std::string_view passwordUtf8) {
    window_.boxes[EditBox::Message] = messageUtf8;
    window_.boxes[EditBox::HidePassword] = passwordUtf8;
    HideMessage(state_, window_);
  }
  std::string Read(std::string_view passwordUtf8) {
    window_.boxes[EditBox::ReadPassword] = passwordUtf8;
    ReadMessage(state_, window_);
    return window_.boxes[EditBox::RevealedMessage];
  }

  veyla::testing::ScratchDir dir_;
  const std::filesystem::path picture_ = dir_ / "照片.jpg";
  // The handlers never look inside the picture, so a few JPEG-like bytes stand for one.
  const ByteString original_ = veyla::testing::kPictureStandIn;
  FakeWindow window_;
  ProgramState state_;
};

}  // namespace veyla::app::testing
