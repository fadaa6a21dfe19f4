#include "carrier/carrier_file.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "platform/signal_hold.h"

namespace veyla::carrier {

Result<ByteString> ReadTail(platform::File& file) {
  if (!file.IsOpen()) return ByteString{};
  auto size = file.Size();
  if (!size) return size.error();
  return ReadTail(file, size.value());
}

Result<ByteString> ReadTail(platform::File& file, std::uint64_t size) {
  if (!file.IsOpen() || size < kTrailerSize) return ByteString{};
  // One positioned read: checking a tree of files reads little else.
  ByteString tail(kTrailerSize);
  auto got = file.ReadAt(size - kTrailerSize, tail);
  if (!got) return got.error();
  tail.resize(got.value());
  return tail;
}

Result<ByteString> ReadCiphertext(platform::File& file, std::int32_t cipherLength) {
  if (!file.IsOpen() || cipherLength <= 0) return ByteString{};
  // In 64 bits: L + 12 overflows no int32 and is compared with the real size.
  const auto length = static_cast<std::uint64_t>(cipherLength);
  const std::uint64_t distance = length + kTrailerSize;
  auto size = file.Size();
  if (!size) return size.error();
  if (distance > size.value()) return ByteString{};
  if (auto moved = file.SeekFromEnd(distance); !moved) return moved.error();
  return file.Read(static_cast<std::size_t>(length));
}

namespace {

// The first bytes of the block (ciphertext, then trailer) that the record keeps.
ByteString BlockHead(const ByteString& ciphertext, const TrailerBytes& trailer) {
  const auto fromCiphertext =
      static_cast<std::ptrdiff_t>(std::min(ciphertext.size(), kRecordedBytes));
  const auto fromTrailer = static_cast<std::ptrdiff_t>(kRecordedBytes) - fromCiphertext;
  ByteString head(ciphertext.begin(), ciphertext.begin() + fromCiphertext);
  head.insert(head.end(), trailer.begin(), trailer.begin() + fromTrailer);
  return head;
}

// Cuts off a tail InspectTail proves Torn and removes the record of an append that Finished
// (and, with `forgetUnproven`, one the file no longer agrees with). A record that cannot be
// removed only means the next append goes without one of its own. Gives the state found.
Result<TailReport> MendTail(platform::File& file, bool forgetUnproven) {
  auto tail = InspectTail(file);
  if (!tail) return tail.error();
  const TailState state = tail.value().state;
  if (state == TailState::Torn) {
    if (auto cut = CutTornTail(file, tail.value()); !cut) return cut.error();
  } else if (state == TailState::Finished || (forgetUnproven && state == TailState::Unproven)) {
    (void)file.RemoveNote(kAppendRecordName);
  }
  return tail;
}

// Leaves the record, synced before the block's first byte can reach the disk. False when the
// file system keeps no record for this file (no notes, an append-only file, a record the user
// may not read): the append then goes on without one.
bool LeaveRecord(platform::File& file, const AppendRecord& record) {
  const ByteString bytes = EncodeAppendRecord(record);
  if (!file.CreateNote(kAppendRecordName, bytes)) return false;
  if (!file.Sync()) {
    (void)file.RemoveNote(kAppendRecordName);
    return false;
  }
  return true;
}

}  // namespace

Result<void> AppendBlock(platform::File& file, const ByteString& ciphertext,
                         std::int32_t passwordFlag, const platform::LockWait& wait) {
  if (ciphertext.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return Error{ErrorKind::FileTooLarge, 0, "append"};
  }
  if (auto locked = file.Lock(platform::LockMode::Exclusive, wait); !locked) {
    return locked.error();
  }
  const platform::SignalHold hold;
  // A torn tail that cannot be cut off is not buried behind the new block.
  if (auto mended = MendTail(file, /*forgetUnproven=*/true); !mended) return mended.error();
  auto size = file.Size();
  if (!size) return size.error();

  const TrailerBytes trailer =
      EncodeTrailer({passwordFlag, static_cast<std::int32_t>(ciphertext.size())});
  const bool recorded =
      LeaveRecord(file, RecordFor(file, size.value(), BlockHead(ciphertext, trailer),
                                  ciphertext.size() + kTrailerSize));
  // Two runs: the ciphertext is not copied into a block buffer.
  const std::array<std::span<const std::uint8_t>, 2> runs = {std::span(ciphertext),
                                                             std::span(trailer)};
  auto appended = file.AppendRuns(runs);
  // A block that could not be cut back keeps its record: it proves the torn tail later.
  if (recorded && (appended || appended.error().undoErrno == 0)) {
    (void)file.RemoveNote(kAppendRecordName);
  }
  return appended;
}

Result<void> AppendBlock(const std::filesystem::path& path, const ByteString& ciphertext,
                         std::int32_t passwordFlag) {
  auto file = platform::File::OpenForAppending(path);
  if (!file) return file.error();
  return AppendBlock(file.value(), ciphertext, passwordFlag, platform::LockWait{});
}

Result<TailReport> RepairTail(platform::File& file, const platform::LockWait& wait) {
  if (auto locked = file.Lock(platform::LockMode::Exclusive, wait); !locked) {
    return locked.error();
  }
  const platform::SignalHold hold;
  return MendTail(file, /*forgetUnproven=*/false);
}

}  // namespace veyla::carrier
