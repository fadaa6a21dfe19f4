#pragma once
// Reading and writing hidden blocks in a carrier file. Only the trailer and the ciphertext
// are ever read, so the cost does not grow with the carrier's size.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "carrier/append_record.h"
#include "carrier/hidden_block.h"
#include "common/byte_string.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::carrier {

// The last 12 bytes of the open file; the empty ByteString when the file is shorter than 12
// bytes (positioning before the start fails) or the file is not open. The file's position is
// left where it was.
Result<ByteString> ReadTail(platform::File& file);
// The same for a caller that knows the file's size (its lock keeps it so): one read.
Result<ByteString> ReadTail(platform::File& file, std::uint64_t size);

// The `cipherLength` bytes in front of the trailer. The empty ByteString when the length is
// 0 or negative or when length + 12 exceeds the file: never a read before the start.
Result<ByteString> ReadCiphertext(platform::File& file, std::int32_t cipherLength);

// Appends one block (ciphertext, flag, length, marker) to the existing regular file at `path`,
// opened with File::OpenForAppending, waiting for other programs as long as they need:
// AppendStreamedBlock for a ciphertext held whole, with all of its promises. Nothing is
// created. A ciphertext of 2^31 bytes or more, whose length the trailer cannot hold, is refused
// with ErrorKind::FileTooLarge before anything is written; it must be at least 8 bytes.
Result<void> AppendBlock(const std::filesystem::path& path, const ByteString& ciphertext,
                         std::int32_t passwordFlag);

// Where the ciphertext of a block appended piece by piece comes from (a message of any size
// read, encrypted and written through a buffer of fixed size).
class CiphertextPieces {
 public:
  virtual ~CiphertextPieces() = default;
  // The next piece (a multiple of 8 bytes, valid until the next call); empty after the last.
  // The first piece is the whole ciphertext or at least 16 bytes. A failure abandons the
  // append.
  virtual Result<std::span<const std::uint8_t>> NextPiece() = 0;
  // The whole ciphertext's length when known; asked after the first piece.
  virtual std::optional<std::uint64_t> KnownLength() const = 0;
  // The ciphertext's first 8 bytes as they must be in the end; asked after the last piece
  // when the length was not known after the first, whose first 8 bytes were then a stand-in.
  virtual std::array<std::uint8_t, 8> FirstBlock() const = 0;
};

// A ciphertext held whole in memory, given as its only piece. It must outlive the pieces.
class WholeCiphertext final : public CiphertextPieces {
 public:
  explicit WholeCiphertext(const ByteString& ciphertext) : ciphertext_(ciphertext) {}
  Result<std::span<const std::uint8_t>> NextPiece() override;
  std::optional<std::uint64_t> KnownLength() const override { return ciphertext_.size(); }
  std::array<std::uint8_t, 8> FirstBlock() const override { return {}; }

 private:
  const ByteString& ciphertext_;
  bool given_ = false;
};

// Appends one block whose ciphertext arrives in pieces, and syncs it. On any failure (the
// pieces' own included) the file holds exactly the bytes it held before, or the error's
// undoLeft says what stayed at its end. A ciphertext of 2^31 bytes or more fails with
// ErrorKind::FileTooLarge.
//
// The append works under the file's exclusive lock, taken as `wait` says (another program
// that holds it past the patience fails the append with ErrorKind::Busy, the file unchanged),
// and under a SignalHold: a request to end the process waits until the block is whole and
// synced, or stops the writing and cuts the block back (ErrorKind::Interrupted), and ends the
// process afterwards. While it writes, the append keeps its progress in a record with the
// file (append_record.h) so that one cut short by SIGKILL or a power cut can be recognised; a
// torn tail that such an append left is cut off before the new block is added (a caller that
// wants to say so calls RepairTail first), and one with other bytes behind it (Mixed) fails
// the append with ErrorKind::MixedTail, the file unchanged. When the length is not known at
// the start, the first 8 bytes are written in place at the end: a file that may only be
// appended to then fails before anything is written. Before it succeeds, the append checks
// that the file ends in its whole block: one that a program ignoring the lock cut or changed
// meanwhile fails with ErrorKind::Io and is cut back. When no record can be kept (the file
// system keeps none, the file is append-only), `unrecorded` is called before the first byte
// is written. The file stays open, and locked.
Result<void> AppendStreamedBlock(platform::File& file, CiphertextPieces& pieces,
                                 std::int32_t passwordFlag, const platform::LockWait& wait,
                                 const std::function<void()>& unrecorded = {});

// Takes the exclusive lock as `wait` says, then under a SignalHold: cuts off the tail an
// interrupted append left, when InspectTail proves it Torn, and removes the left-over record
// of an append that Finished. Changes nothing in any other state. Gives the state found
// before the repair, Unrecorded too for a file without a record that refuses one (an
// append-only file, say); the lock stays held.
Result<TailReport> RepairTail(platform::File& file, const platform::LockWait& wait);

}  // namespace veyla::carrier
