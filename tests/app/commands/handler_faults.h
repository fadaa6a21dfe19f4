#pragma once
// What the tests of files that go wrong between the clicks share, on every system.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/commands/status_texts.h"
#include "command_fixture.h"
#include "common/error.h"

namespace veyla::app::testing {

inline bool StartsWith(const Text& text, const Text& prefix) { return text.rfind(prefix, 0) == 0; }

inline Text FailurePrefix() { return StoredText("Veyla没有藏进去："); }

// A way the chosen picture is swapped for something else, and the cause a hide then reports.
struct Replacement {
  const char* what;
  std::function<void(const std::filesystem::path&)> replace;
  ErrorKind cause;
};

class FaultTest : public CommandTest {
 protected:
  // Chooses a fresh carrier, replaces it as `row` says and clicks 按钮1: the hide ends in the
  // failure text for the cause; nothing is written, created or left behind; choosing or
  // reading the replacement never hangs and says why it cannot be read.
  void ExpectHideRefusedAfter(const Replacement& row) {
    SCOPED_TRACE(row.what);
    const auto name = dir_ / ("carrier-" + std::to_string(replaced_++) + ".jpg");
    WriteFileBytes(name, original_);
    Choose(name);
    ASSERT_EQ(window_.caption, Stored(status::kOrdinaryPicture));
    row.replace(name);
    const auto before = std::filesystem::symlink_status(name).type();

    Hide("msg", "pw");
    EXPECT_EQ(window_.caption, StoredText(status::HideFailed(Error{row.cause, 0, "open"})));
    EXPECT_EQ(std::filesystem::symlink_status(name).type(), before);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "nowhere.jpg"));
    // Reading what was chosen, and choosing it again, never hang and say why the file cannot
    // be read: it is no ordinary picture.
    const Text unreadable = StoredText(status::PictureUnreadable(Error{row.cause}));
    EXPECT_EQ(Read("pw"), "");
    EXPECT_EQ(window_.caption, unreadable);
    Choose(name);
    EXPECT_EQ(window_.caption, unreadable);
  }

 private:
  int replaced_ = 0;
};

}  // namespace veyla::app::testing
