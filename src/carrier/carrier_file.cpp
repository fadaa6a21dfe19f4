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
  if (size.value() < kTrailerSize) return ByteString{};
  if (auto moved = file.SeekFromEnd(kTrailerSize); !moved) return moved.error();
  return file.Read(kTrailerSize);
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
  ByteString head(ciphertext.begin(),
                  ciphertext.begin() +
                      static_cast<std::ptrdiff_t>(std::min(ciphertext.size(), kRecordedBytes)));
  head.insert(head.end(), trailer.begin(),
              trailer.begin() + static_cast<std::ptrdiff_t>(kRecordedBytes - head.size()));
  return head;
}

// Gets the end of the file ready for a new block: a torn tail is cut off (or, when it cannot
// be, nothing is appended behind it), a record that is left over is removed where the file
// allows it. A record the user may not read is left alone.
Result<void> ClearInterruptedAppend(platform::File& file) {
  auto tail = InspectTail(file);
  if (!tail) return tail.error();
  switch (tail.value().state) {
    case TailState::Torn:
      return CutTornTail(file, tail.value());
    case TailState::Finished:
    case TailState::Unproven:
      // One that stays only means the new block goes without a record of its own.
      (void)file.RemoveNote(kAppendRecordName);
      break;
    case TailState::Intact:
    case TailState::Unrecorded:
    case TailState::Unreadable:
      break;
  }
  return {};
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
  if (auto cleared = ClearInterruptedAppend(file); !cleared) return cleared;
  auto size = file.Size();
  if (!size) return size.error();

  const TrailerBytes trailer =
      EncodeTrailer({passwordFlag, static_cast<std::int32_t>(ciphertext.size())});
  const bool recorded =
      LeaveRecord(file, RecordFor(file, size.value(), BlockHead(ciphertext, trailer),
                                  ciphertext.size() + kTrailerSize));
  // Two runs in one request: the ciphertext is not copied into a block buffer.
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
  auto tail = InspectTail(file);
  if (!tail) return tail.error();
  const TailState state = tail.value().state;
  if (state == TailState::Torn) {
    if (auto cut = CutTornTail(file, tail.value()); !cut) return cut.error();
  } else if (state == TailState::Finished) {
    if (auto removed = file.RemoveNote(kAppendRecordName); !removed) return removed.error();
  }
  return tail;
}

}  // namespace veyla::carrier
