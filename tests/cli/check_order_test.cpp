// check -r over many folders and files: the order of the walk, whatever the threads do.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kFile = 2;

const ByteString kPassword = Concat({kPictureStandIn, HiddenBlock(Bytes("m"), "p", 1)});

// Many files over a few threads come out in the order of the walk, from more folders than
// the walk holds open at once; a failure among them does not stop the rest.
TEST(CheckManyFiles, KeepTheOrderOfTheWalk) {
  ScratchDir dir;
  std::vector<std::string> lines(80);  // by folder, named so that they sort as numbered
  for (std::size_t folder = 0; folder < lines.size(); ++folder) {
    const fs::path sub = dir.path() / "f" += std::to_string(100 + folder);
    fs::create_directory(sub);
    for (int i = 100; i < 115; ++i) {
      const fs::path file = sub / "p" += std::to_string(i) + ".jpg";
      WriteFileBytes(file, i % 5 == 0 ? kPassword : kPictureStandIn);
      lines[folder] +=
          file.string() + (i % 5 == 0 ? ": message, password set\n" : ": no message\n");
    }
  }
  const std::string missing = (dir / "missing.jpg").string();
  const CliRun run = RunCli({"check", "-r", dir.path().string(), missing, (dir / "f101").string()});
  EXPECT_EQ(run.status, kFile);
  std::string all;
  for (const std::string& folder : lines) all += folder;
  EXPECT_EQ(run.out, all + lines[1]);
  EXPECT_EQ(run.err, "veyla-cli: " + missing + ": open: No such file or directory\n");
}

}  // namespace
}  // namespace veyla::testing
