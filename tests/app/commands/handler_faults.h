#pragma once
// What the tests of files that go wrong between the clicks share, on every system.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/commands/status_texts.h"
#include "command_fixture.h"
#include "common/error.h"

namespace veyla::app::testing {

inline bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

inline std::string FailurePrefix() {
  return "Veyla没藏进去：";
}

// A way the chosen picture is swapped for something else, and the cause a hide then reports.
struct Replacement {
  const char* what;
  std::function<void(const std::filesystem::path&)> replace;
  ErrorKind cause;
};

// Runs `body` as a user who may read the picture but not write it (POSIX: permission bits, as
// an ordinary user, since root passes them; Windows: the read-only attribute) and gives its exit
// code; none where this user writes read-only files all the same (Wine run by root). The
// picture is writable again afterwards. Each system's way, in its own file.
std::optional<int> RunWithReadOnlyPicture(const std::filesystem::path& picture,
                                          const veyla::testing::ScratchDir& dir,
                                          const std::function<int()>& body);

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
    ASSERT_EQ(window_.caption, status::kOrdinaryPicture);
    row.replace(name);
    const auto before = std::filesystem::symlink_status(name).type();

    Hide("msg", "pw");
    EXPECT_EQ(window_.caption, status::HideFailed(Error{row.cause, 0, "open"}));
    EXPECT_EQ(std::filesystem::symlink_status(name).type(), before);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "nowhere.jpg"));
    // Reading what was chosen, and choosing it again, never hang and say why the file cannot
    // be read: it is no ordinary picture.
    const std::string unreadable = status::PictureUnreadable(Error{row.cause});
    EXPECT_EQ(Read("pw"), "");
    EXPECT_EQ(window_.caption, unreadable);
    Choose(name);
    EXPECT_EQ(window_.caption, unreadable);
  }

 private:
  int replaced_ = 0;
};

}  // namespace veyla::app::testing
