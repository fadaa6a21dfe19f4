#pragma once
// The record an append leaves with the carrier file while it works, so that an append cut
// short by something no program can hold off (SIGKILL, a crash, a power cut) leaves a torn
// tail that can be recognised and cut off again, and nothing else is ever cut.
//
// The record is a note kept by the file system beside the file ("veyla.append", a user
// extended attribute on POSIX systems, an alternate data stream on Windows): it never touches
// the file's bytes, so files stay exactly in the block format. It is written and synced before
// the first byte of the block and removed once the block is whole and synced (or cut back).
// It says where the append began (`from`), the last bytes in front of `from` and the first
// bytes of the block, and the append's progress: before each piece of at most kRecordedPiece
// bytes goes out, the record is rewritten to say where the piece begins (`at`), where it ends
// (`upto`) and the last 8 bytes of each whole kMarkedRun bytes of it (`marks`). The kernel
// keeps a rewritten note at once, so a SIGKILL leaves a record that covers every byte written.
// A power cut may leave a record older than the data that reached the disk; the tail is then
// longer than the record allows and is refused, never cut.
//
// A tail counts as the torn block of an interrupted append only when all of it agrees with
// the record: the bytes in front of `from` are still the recorded ones, the bytes from `from`
// on begin as the block did, the file ends after `from` and no later than `upto`, every whole
// run of the piece in flight that the file holds ends in its recorded bytes, and the file does
// not end in a whole block (a trailer whose block begins at or after `from`). Bytes another
// writer added behind a torn tail (a writer that keeps no record, or any other program) thus
// make the tail Mixed: nothing is cut, and a hide refuses to go on. A tail shorter than one
// run past the last whole piece is told apart by its bounds alone.
//
// Every function here expects the caller to hold the file's lock (shared to look, exclusive to
// change), so that no append is under way while it looks.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/byte_string.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::carrier {

inline constexpr std::string_view kAppendRecordName = "veyla.append";

// How many bytes on each side of `from` the record keeps to recognise the file by.
inline constexpr std::size_t kRecordedBytes = 12;
// The largest piece one rewrite of the record covers, and the runs of it whose last 8 bytes
// the record keeps (64 of them, so the record stays about a KiB).
inline constexpr std::size_t kRecordedPiece = std::size_t{4} << 20;
inline constexpr std::size_t kMarkedRun = std::size_t{64} << 10;

struct AppendRecord {
  std::uint64_t from = 0;  // the file's size before the append
  ByteString before;       // the last min(12, from) bytes in front of `from`; empty when unread
  ByteString head;         // the first 12 bytes of the block as they were first written
  ByteString first;        // the block's real first 8 bytes, once they replace a stand-in
  std::uint64_t at = 0;    // where the piece in flight begins; all before it is written
  std::uint64_t upto = 0;  // where it ends: the file can reach no further
  ByteString marks;        // the last 8 bytes of each whole kMarkedRun of the piece in flight
};

// "from=N before=HEX head=HEX first=HEX at=N upto=N marks=HEX": text, so that a user who
// looks at the file's extended attributes can read it.
ByteString EncodeAppendRecord(const AppendRecord& record);
// None when the bytes are not such a record.
std::optional<AppendRecord> DecodeAppendRecord(const ByteString& bytes);

// What the end of a carrier file is, as far as interrupted appends go.
enum class TailState {
  Intact,      // no append was interrupted: there is no record
  Unrecorded,  // the file system keeps no records, so an interrupted append leaves no trace
  Unreadable,  // there may be a record, but the user may not read it (a file only writable)
  Torn,        // an append was interrupted: the bytes from `from` on are its partial block
  Finished,    // a record is left over, but the file is as before its append or ends in a
               // whole block that begins where the append began: nothing is torn
  Unproven,    // a record is left over, but the file no longer agrees with it: nothing the
               // append wrote is recognised in it
  Mixed,       // the file holds the start of the append's block, and behind it bytes the
               // append cannot have written: not cut, since they may be another writer's
};

struct TailReport {
  TailState state = TailState::Intact;
  std::uint64_t size = 0;    // the file's size (in every state)
  std::uint64_t from = 0;    // Torn, Mixed: where the append's block begins
  bool endsInBlock = false;  // Mixed: the file ends in a whole block another writer added
};

// Looks at the record of the open file and checks it against the file's bytes.
Result<TailReport> InspectTail(platform::File& file);
// The same for a caller that has the file's size under its lock.
Result<TailReport> InspectTail(platform::File& file, std::uint64_t size);

// The record for appending a block that begins with `piece` to the file, whose size is
// `size`, with the first `reach` bytes of `piece` (at most kRecordedPiece) in flight. The bytes
// in front of the end are read when the file can be read (a file opened for writing alone
// gives a record that can never prove a torn tail).
AppendRecord RecordFor(platform::File& file, std::uint64_t size,
                       std::span<const std::uint8_t> piece, std::uint64_t reach);
// `record` with the piece `piece` that begins at `at` as the one in flight.
void Announce(AppendRecord& record, std::uint64_t at, std::span<const std::uint8_t> piece);

}  // namespace veyla::carrier
