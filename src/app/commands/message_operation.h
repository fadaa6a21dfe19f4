#pragma once
// The message operation every edge runs: the command line and both windows hide a block and
// read the last one through these functions, so that they refuse, repair and read by the same
// rules. The edges only gather the message and passwords and say what happened in their own
// words.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "carrier/block_walk.h"
#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "common/byte_string.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::app {

// --- Hiding ---

// Whether the picture at `path` is a motion photo (carrier/motion_photo.h), whose video a
// block appended behind it would keep from playing: looked at as check looks, in front of the
// torn tail an interrupted hide left (which the hide cuts off before its block). No lock is
// waited for: another program's hide only adds at the end, and its record sets its tail aside
// as a torn one's. A file the user may only write cannot be looked at, and counts as none.
Result<bool> IsMotionPhoto(const std::filesystem::path& path);

// Told what a hide found: a torn tail at the file's end that it cuts off (Torn), or, right
// before its first byte is written, that the file keeps no record of the hide (Unrecorded).
using TailFound = std::function<void(const carrier::TailReport& tail)>;

// Appends the block of `pieces` to `file` (opened with File::OpenForAppending) as
// carrier::AppendStreamedBlock does, having cut off first the torn tail an interrupted hide
// left (`found` is told so). A torn tail with other bytes behind it is refused
// (ErrorKind::MixedTail), the file unchanged. Another program's lock is waited for as `wait`
// says.
Result<void> AppendMessage(platform::File& file, carrier::CiphertextPieces& pieces,
                           std::int32_t passwordFlag, const platform::LockWait& wait,
                           const TailFound& found);

// --- Reading ---

// The password a block with `passwordFlag` decrypts with: the default one for a flag of 0,
// without asking `typed`; otherwise what `typed` gives, and ErrorKind::PasswordNeeded when it
// gives the empty text.
Result<Text> PasswordToRead(std::int32_t passwordFlag, const std::function<Result<Text>()>& typed);

// The trailer the file (open for reading, its lock held) ends in; none when it ends in none.
Result<std::optional<carrier::Trailer>> LastTrailer(platform::File& file);

// Where a read's message goes, piece by piece.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Whether the message goes out in another form than it was stored in (as shown text, say):
  // then each piece goes through Shape first, on the thread that decrypts, one piece ahead of
  // Put, and Put is given what Shape gave, so that the thread that puts only writes. What
  // Shape gives stays valid until it is called twice more. A sink that shapes nothing is given
  // the decrypted data itself.
  virtual bool Shapes() const { return false; }
  virtual std::span<const std::uint8_t> Shape(std::span<const std::uint8_t> data) { return data; }
  virtual Result<void> Put(std::span<const std::uint8_t> data) = 0;
  // After the last piece (at once for the empty message).
  virtual Result<void> Finish() = 0;
};

// Decrypts the message of the block `trailer` ends into `out`, a few MiB at a time whatever its
// size. An empty block holds the empty message. A ciphertext that cannot fit in front of the
// trailer or is no whole number of DES blocks, and a first block whose length word does not
// fit (damage, or a wrong password), fail with ErrorKind::Damaged before anything goes out;
// damage further on cannot be found (the format has no checksum) and gives garbled bytes.
// The sink's errors are given as they are.
Result<void> ReadMessageInto(platform::File& file, const carrier::Trailer& trailer,
                             const Text& password, MessageSink& out);

// The same for the block at `block`, which a walk of the blocks has found to fit the file.
Result<void> ReadBlockInto(platform::File& file, const carrier::BlockPlace& block,
                           const Text& password, MessageSink& out);

}  // namespace veyla::app
