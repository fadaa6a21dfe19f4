#pragma once
// The record an append leaves with the carrier file while it works, so that an append cut
// short by something no program can hold off (SIGKILL, a crash, a power cut) leaves a torn
// tail that can be recognised and cut off again.
//
// The record is a note kept by the file system beside the file ("veyla.append", a user
// extended attribute on POSIX systems): it never touches the file's bytes, so files stay
// exactly in the block format. It is written and synced before the first byte of the block
// and removed once the block is whole and synced (or cut back). It says where the append began
// (`from`), where the whole block would end (`to`), the last bytes in front of `from` and the
// first bytes of the block. A tail counts as a torn block of ours only when all of them agree
// with the file: the file ends strictly between `from` and `to`, the bytes in front of `from`
// are still the recorded ones, and the bytes from `from` on begin as the block did. A file
// that was rewritten or appended to by anything else since then does not agree, and its tail
// is left alone.
//
// Every function here expects the caller to hold the file's lock (shared to look, exclusive to
// change), so that no append is under way while it looks.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/byte_string.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::carrier {

inline constexpr std::string_view kAppendRecordName = "veyla.append";

// How many bytes on each side of `from` the record keeps to recognise the file by.
inline constexpr std::size_t kRecordedBytes = 12;

struct AppendRecord {
  std::uint64_t from = 0;  // the file's size before the append
  std::uint64_t to = 0;    // its size with the whole block
  ByteString before;       // the last min(12, from) bytes in front of `from`; empty when unread
  ByteString head;         // the first min(12, to - from) bytes of the block
};

// "from=N to=M before=HEX head=HEX": text, so that a user who looks at the file's extended
// attributes can read it.
ByteString EncodeAppendRecord(const AppendRecord& record);
// None when the bytes are not such a record.
std::optional<AppendRecord> DecodeAppendRecord(const ByteString& bytes);

// What the end of a carrier file is, as far as interrupted appends go.
enum class TailState {
  Intact,      // no append was interrupted: there is no record
  Unrecorded,  // the file system keeps no records, so an interrupted append leaves no trace
  Unreadable,  // there may be a record, but the user may not read it (a file only writable)
  Torn,        // an append was interrupted: the bytes from `from` on are its partial block
  Finished,    // a record is left over, but the file is as before its append or ends in its
               // whole block: nothing is torn
  Unproven,    // a record is left over, but the file no longer agrees with it
};

struct TailReport {
  TailState state = TailState::Intact;
  std::uint64_t size = 0;  // the file's size (in every state)
  std::uint64_t from = 0;  // Torn: where the torn tail begins (its length is size - from)
};

// Looks at the record of the open file and checks it against the file's bytes.
Result<TailReport> InspectTail(platform::File& file);
// The same for a caller that has the file's size under its lock.
Result<TailReport> InspectTail(platform::File& file, std::uint64_t size);

// The record for appending a block of `blockSize` bytes that begins with `blockHead` to the
// file, whose size is `size`. The bytes in front of the end are read when the file can be read
// (a file opened for writing alone gives a record that can never prove a torn tail).
AppendRecord RecordFor(platform::File& file, std::uint64_t size, const ByteString& blockHead,
                       std::uint64_t blockSize);

}  // namespace veyla::carrier
