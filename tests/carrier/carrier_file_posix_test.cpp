// Appends that the system stops part-way, with a file-size limit in a child process.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "platform/file.h"
#include "support/child_process.h"
#include "support/hidden_blocks.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

namespace veyla::carrier {
namespace {

using veyla::testing::Bytes;
using veyla::testing::Concat;
using veyla::testing::ReadFileBytes;
using veyla::testing::RunInChild;
using veyla::testing::ScratchDir;
using veyla::testing::WriteFileBytes;

TEST(CarrierFile, AFileSizeLimitLeavesTheCarrierUnchanged) {
  ScratchDir dir;
  const ByteString block(24, 0x5A);
  const auto path = dir / "carrier";
  const ByteString before = Concat({Bytes("picture"), EncodeBlock(ByteString(8, 1), 0)});
  WriteFileBytes(path, before);
  // A file-size limit that stops the write at once, inside the ciphertext, and inside the
  // trailer.
  for (const rlim_t allowance : {rlim_t{0}, rlim_t{10}, rlim_t{30}}) {
    SCOPED_TRACE(allowance);
    const int code = RunInChild([&] {
      platform::IgnoreFileSizeSignal();
      const rlimit limit{before.size() + allowance, before.size() + allowance};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
      auto appended = AppendBlock(path, block, 1);
      return appended.ok() ? 91 : appended.error().kind == ErrorKind::FileTooLarge ? 0 : 92;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFileBytes(path), before);
  }
}

}  // namespace
}  // namespace veyla::carrier
