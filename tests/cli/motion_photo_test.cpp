// Motion photos on the command line: hide refuses them unless forced, check names them (also
// under hidden blocks and in front of a torn tail), and strip --all gives the playing video
// back.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "carrier/append_record.h"
#include "platform/file.h"
#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/motion_photos.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

// Exit status of a refused hide; the forced hide and both strips below must return 0 instead.
constexpr int kUsage = 1;

TEST(CliMotionPhoto, HideRefusesUnlessForcedCheckNamesItStripUndoesIt) {
  // Each layout pairs a trace label with one of the three motion-photo forms, so each form goes
  // through the same check, refusal, forced hide and strip in its own scratch folder.
  const struct {
    const char* what;
    MotionLayout layout;
  } layouts[] = {{"micro video", MotionLayout::MicroVideo},
                 {"container directory", MotionLayout::Directory},
                 {"Samsung trailer", MotionLayout::Samsung}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.what);
    ScratchDir dir;
    const auto carrier = dir / "motion.jpg";
    const std::string path = carrier.string();
    // Kept to prove two things: the refused hide leaves the file byte for byte as it was, and
    // strip --all gives back exactly these bytes.
    const ByteString original = MotionPhotoFile(l.layout);
    WriteFileBytes(carrier, original);

    EXPECT_EQ(RunCli({"check", path}).out,
              path + ": no message, motion photo (hide would break its video)\n");
    const CliRun refused = RunCli({"hide", path, "--message", "m"});
    EXPECT_EQ(refused.status, kUsage);
    EXPECT_EQ(refused.err,
              "veyla-cli: " + path +
                  ": a motion photo: phones find its video by counting back from the end of the "
                  "file, so a block appended there keeps gallery apps from playing it; nothing "
                  "was hidden (--force hides anyway, and veyla-cli strip takes the block off "
                  "again)\n");
    // The refusal is checked on the bytes as well as the status, since a partly written block
    // would also break the video.
    EXPECT_EQ(ReadFileBytes(carrier), original);

    // With --force the block is appended after all; read and check then see it, and check adds how
    // to make the video play again.
    const CliRun forced = RunCli({"hide", path, "--message", "m", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(RunCli({"read", path}).out, "m\n");
    EXPECT_EQ(RunCli({"check", path}).out,
              path +
                  ": message, no password, motion photo (its video plays again after veyla-cli "
                  "strip --all)\n");
    // Another block is refused just the same.
    EXPECT_EQ(RunCli({"hide", path, "--message", "again"}).status, kUsage);

    // Only --all takes off every block hidden with --force, so the file comes back identical to
    // the original motion photo.
    EXPECT_EQ(RunCli({"strip", path, "--all"}).status, 0);
    EXPECT_EQ(ReadFileBytes(carrier), original);
  }
}

// A hide killed part-way leaves a torn tail behind the picture, or behind a block hidden with
// --force: hide looks in front of it, as check does, and refuses without writing anything.
TEST(CliMotionPhoto, ATornTailDoesNotHideThePictureFromHide) {
  for (const MotionLayout layout :
       {MotionLayout::MicroVideo, MotionLayout::Directory, MotionLayout::Samsung}) {
    for (const bool blockInFront : {false, true}) {
      // One trace number per pair, layout times two plus one when a block is in front; for example
      // a layout of value 1 with a block in front traces as 3.
      SCOPED_TRACE(static_cast<int>(layout) * 2 + (blockInFront ? 1 : 0));
      ScratchDir dir;
      const auto carrier = dir / "motion.jpg";
      const std::string path = carrier.string();
      const ByteString earlier =
          Concat({MotionPhotoFile(layout),
                  blockInFront ? HiddenBlock(Bytes("forced"), "kvb", 0) : ByteString{}});
      // The block a hide would have written whole, with 4000 payload bytes; only its first 1500
      // bytes reach the file, which leaves the torn tail.
      const ByteString interrupted = HiddenBlock(ByteString(4000, 'x'), "kvb", 0);
      const ByteString torn(interrupted.begin(), interrupted.begin() + 1500);
      WriteFileBytes(carrier, Concat({earlier, torn}));
      {
        auto file = platform::File::OpenForAppending(carrier).value();
        // The record starts at earlier.size(), where the interrupted block begins, so check and
        // hide can tell the torn tail apart from the picture and any forced block in front.
        const auto record =
            carrier::RecordFor(file, earlier.size(), interrupted, interrupted.size());
        auto noted =
            file.CreateNote(carrier::kAppendRecordName, carrier::EncodeAppendRecord(record));
        // A file system that cannot store the note fails with ENOTSUP; without the note there is
        // no torn tail to find, so the test is skipped rather than failed.
        if (!noted && noted.error().sysErrno == ENOTSUP) {
          GTEST_SKIP() << "the file system of the scratch folder keeps no notes";
        }
        ASSERT_TRUE(noted.ok());
      }
      // Taken once the note exists; the refused hide must leave these bytes unchanged.
      const ByteString before = ReadFileBytes(carrier);

      EXPECT_EQ(RunCli({"check", path}).out,
                path +
                    ": torn tail of an interrupted hide (veyla-cli repair removes it), motion "
                    "photo (its video plays again after veyla-cli repair and veyla-cli strip "
                    "--all)\n");
      const CliRun refused = RunCli({"hide", path, "--message", "m"});
      EXPECT_EQ(refused.status, kUsage) << refused.err;
      // Only the motion-photo part of the error is required here, because the rest of its text may
      // mention the torn tail as well.
      EXPECT_NE(refused.err.find(": a motion photo: "), std::string::npos) << refused.err;
      EXPECT_EQ(ReadFileBytes(carrier), before);
    }
  }
}

// A picture under many blocks: check looks under a bounded number of them and still names the
// motion photo by its XMP, and list writes every block as it walks, in order.
TEST(CliMotionPhoto, CheckAndListAFileOfManyBlocks) {
  ScratchDir dir;
  const auto carrier = dir / "many.jpg";
  const std::string path = carrier.string();
  const ByteString photo = MotionPhotoFile(MotionLayout::MicroVideo);
  const ByteString empty = HiddenBlock({}, "kvb", 0);
  // Far more blocks than check walks under, so it finds the picture's XMP without reaching it
  // block by block.
  constexpr std::size_t kBlocks = 200'000;
  ByteString file = photo;
  file.reserve(photo.size() + kBlocks * empty.size() + 64);
  for (std::size_t i = 0; i < kBlocks; ++i) file.insert(file.end(), empty.begin(), empty.end());
  // Offset where the last, non-empty block starts; list names it first.
  const std::size_t newest = file.size();
  const ByteString last = HiddenBlock(Bytes("last"), "kvb", 0);
  file.insert(file.end(), last.begin(), last.end());
  WriteFileBytes(carrier, file);

  EXPECT_EQ(RunCli({"check", path}).out,
            path +
                ": message, no password, motion photo (its video plays again after veyla-cli "
                "strip --all)\n");

  const CliRun list = RunCli({"list", path, "--password", "x"});
  ASSERT_EQ(list.status, 0) << list.err;
  std::string expected = path + ": block at " + std::to_string(newest) +
                         ", 8 bytes of ciphertext, no password: last\n";
  // The loop counts i down from kBlocks - 1 to 0, because list walks from the newest block back:
  // block i starts at photo.size() + i * empty.size().
  for (std::size_t i = kBlocks; i-- > 0;) {
    expected += path + ": block at " + std::to_string(photo.size() + i * empty.size()) +
                ", 0 bytes of ciphertext, no password: \n";
  }
  expected += path + ": picture bytes from 0 to " + std::to_string(photo.size()) +
              " (no block ends there)\n";
  // EXPECT_TRUE rather than EXPECT_EQ, so that a failure prints only the first 400 characters of
  // the very long output.
  EXPECT_TRUE(list.out == expected) << list.out.substr(0, 400);
}

}  // namespace
}  // namespace veyla::testing
