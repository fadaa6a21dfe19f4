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
  auto size = file.Size();
  if (!size) return size.error();
  if (!BlockStart(Trailer{0, cipherLength}, size.value())) return ByteString{};
  const auto length = static_cast<std::uint64_t>(cipherLength);
  if (auto moved = file.SeekFromEnd(length + kTrailerSize); !moved) return moved.error();
  return file.Read(static_cast<std::size_t>(length));
}

namespace {

// The note written and removed again to learn whether the file can keep a record.
constexpr std::string_view kProbeName = "veyla.probe";

// Cuts off a tail InspectTail proves Torn and removes the record of an append that Finished
// (and, with `forgetUnproven`, one the file no longer agrees with). A record that cannot be
// removed only means the next append goes without one of its own. A file without a record
// that refuses one (append-only, say) counts as Unrecorded. Gives the state found.
Result<TailReport> MendTail(platform::File& file, bool forgetUnproven) {
  auto tail = InspectTail(file);
  if (!tail) return tail.error();
  const TailState state = tail.value().state;
  if (state == TailState::Intact) {
    if (!file.CreateNote(kProbeName, ByteString{1})) {
      tail.value().state = TailState::Unrecorded;
    } else {
      (void)file.RemoveNote(kProbeName);
    }
  }
  if (state == TailState::Torn) {
    // Cut (synced) before the record that proves the tail torn goes.
    if (auto cut = file.CutTo(tail.value().from); !cut) return cut.error();
    if (auto removed = file.RemoveNote(kAppendRecordName); !removed) return removed.error();
  } else if (state == TailState::Finished || (forgetUnproven && state == TailState::Unproven)) {
    (void)file.RemoveNote(kAppendRecordName);
  }
  return tail;
}

// Leaves the record, synced before the block's first byte can reach the disk. False when the
// file system keeps no record for this file (no notes, an append-only file): the append then
// goes on without one.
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

Result<std::span<const std::uint8_t>> WholeCiphertext::NextPiece() {
  if (given_) return std::span<const std::uint8_t>();
  given_ = true;
  return std::span<const std::uint8_t>(ciphertext_);
}

Result<void> AppendBlock(const std::filesystem::path& path, const ByteString& ciphertext,
                         std::int32_t passwordFlag) {
  auto file = platform::File::OpenForAppending(path);
  if (!file) return file.error();
  if (ciphertext.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return Error{ErrorKind::FileTooLarge, 0, "append"};
  }
  WholeCiphertext pieces(ciphertext);
  return AppendStreamedBlock(file.value(), pieces, passwordFlag, platform::LockWait{});
}

namespace {

// Everything a streamed append needs to finish its block or undo it.
class StreamedAppend {
 public:
  StreamedAppend(platform::File& file, std::uint64_t from) : file_(file), from_(from) {}

  // Leaves the record for the block that `first` begins, then writes `first`.
  Result<void> Begin(std::span<const std::uint8_t> first, std::optional<std::uint64_t> length,
                     std::int32_t passwordFlag, const std::function<void()>& unrecorded) {
    length_ = length;
    ByteString head(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(
                                                       std::min(first.size(), kRecordedBytes)));
    if (head.size() < kRecordedBytes) {  // the whole ciphertext: the trailer follows
      const TrailerBytes trailer =
          EncodeTrailer({passwordFlag, static_cast<std::int32_t>(first.size())});
      head.insert(head.end(), trailer.begin(),
                  trailer.begin() + static_cast<std::ptrdiff_t>(kRecordedBytes - head.size()));
    }
    record_ = RecordFor(file_, from_, head, 0);
    recorded_ = LeaveRecord(file_, record_);
    if (!recorded_ && unrecorded) unrecorded();
    if (length) return Write(first);
    // The positioned write comes first, so that a file that takes appends only is refused
    // before it has grown.
    if (auto told = Tell(first.first(8)); !told) return Undo(told.error());
    if (auto placed = file_.WriteAt(from_, first.first(8)); !placed) return Undo(placed.error());
    written_ = 8;
    return Write(first.subspan(8));
  }

  // Writes `bytes` at the end, each piece of them told to the record first.
  Result<void> Write(std::span<const std::uint8_t> bytes) {
    if (written_ + bytes.size() > kLongestCiphertext) {
      return Undo(Error{ErrorKind::FileTooLarge, 0, "append"});
    }
    while (!bytes.empty()) {
      const auto piece = bytes.first(std::min(bytes.size(), kRecordedPiece));
      if (auto w = WriteAtEnd(piece); !w) return w;
      written_ += piece.size();
      bytes = bytes.subspan(piece.size());
    }
    return {};
  }

  // The real first block when it was a stand-in, the trailer, the sync; then the check that
  // the file ends in the whole block, which a program that ignores the lock could have cut.
  Result<void> Finish(std::int32_t passwordFlag, const std::array<std::uint8_t, 8>& firstBlock) {
    if (length_ && written_ != *length_) {
      return Undo(Error{ErrorKind::Internal, 0, {}, "the ciphertext is not as long as announced"});
    }
    const TrailerBytes trailer = EncodeTrailer({passwordFlag, static_cast<std::int32_t>(written_)});
    if (!length_) record_.first.assign(firstBlock.begin(), firstBlock.end());
    if (auto told = Tell(trailer); !told) return Undo(told.error());
    if (!length_) {
      if (auto placed = file_.WriteAt(from_, firstBlock); !placed) return Undo(placed.error());
    }
    if (auto w = file_.WriteAtEnd(trailer); !w) return Undo(w.error());
    if (auto synced = file_.Sync(); !synced) return Undo(synced.error());
    auto size = file_.Size();
    if (!size) return Undo(size.error());
    auto end = ReadTail(file_, size.value());
    if (size.value() != from_ + written_ + kTrailerSize ||
        (end && end.value() != ByteString(trailer.begin(), trailer.end()))) {
      return Undo(
          Error{ErrorKind::Io, 0, "another program changed the block while it was written"});
    }
    if (recorded_) (void)file_.RemoveNote(kAppendRecordName);
    return {};
  }

  // Tells the record that `piece` goes out next at the end.
  Result<void> Tell(std::span<const std::uint8_t> piece) {
    if (!recorded_) return {};
    Announce(record_, from_ + written_, piece);
    return file_.ReplaceNote(kAppendRecordName, EncodeAppendRecord(record_));
  }

  // Each piece starts on its way to the disk as soon as it is written, so that the sync at
  // the end waits for the last piece or two rather than for the whole block.
  Result<void> WriteAtEnd(std::span<const std::uint8_t> bytes) {
    if (auto told = Tell(bytes); !told) return Undo(told.error());
    if (auto w = file_.WriteAtEnd(bytes); !w) return Undo(w.error());
    file_.StartSync(from_ + written_, bytes.size());
    return {};
  }

  // Cuts the file back; a block that could not be cut back keeps its record, which proves the
  // torn tail later.
  Error Undo(Error cause) {
    Error error = file_.CutBack(from_, std::move(cause));
    if (recorded_ && error.undoErrno == 0) (void)file_.RemoveNote(kAppendRecordName);
    recorded_ = false;
    return error;
  }

 private:
  static constexpr std::uint64_t kLongestCiphertext =
      static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  platform::File& file_;
  std::uint64_t from_;
  std::optional<std::uint64_t> length_;
  std::uint64_t written_ = 0;
  AppendRecord record_;
  bool recorded_ = false;
};

}  // namespace

Result<void> AppendStreamedBlock(platform::File& file, CiphertextPieces& pieces,
                                 std::int32_t passwordFlag, const platform::LockWait& wait,
                                 const std::function<void()>& unrecorded) {
  if (auto locked = file.Lock(platform::LockMode::Exclusive, wait); !locked) {
    return locked.error();
  }
  const platform::SignalHold hold;
  auto mended = MendTail(file, /*forgetUnproven=*/true);
  if (!mended) return mended.error();
  if (mended.value().state == TailState::Mixed) return Error{ErrorKind::MixedTail, 0, "append"};
  auto size = file.Size();
  if (!size) return size.error();

  auto first = pieces.NextPiece();
  if (!first) return first.error();
  if (first.value().size() < 8) return Error{ErrorKind::Internal, 0, {}, "no ciphertext"};
  StreamedAppend append(file, size.value());
  if (auto begun = append.Begin(first.value(), pieces.KnownLength(), passwordFlag, unrecorded);
      !begun) {
    return begun;
  }
  for (;;) {
    auto piece = pieces.NextPiece();
    if (!piece) return append.Undo(piece.error());
    if (piece.value().empty()) break;
    if (auto w = append.Write(piece.value()); !w) return w;
  }
  return append.Finish(passwordFlag, pieces.FirstBlock());
}

Result<TailReport> RepairTail(platform::File& file, const platform::LockWait& wait) {
  if (auto locked = file.Lock(platform::LockMode::Exclusive, wait); !locked) {
    return locked.error();
  }
  const platform::SignalHold hold;
  return MendTail(file, /*forgetUnproven=*/false);
}

}  // namespace veyla::carrier
