#include "carrier/append_record.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <utility>

#include "carrier/hidden_block.h"

namespace veyla::carrier {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string Hex(const ByteString& bytes) {
  std::string hex;
  for (const std::uint8_t b : bytes) {
    hex += kHexDigits[b >> 4];
    hex += kHexDigits[b & 0x0F];
  }
  return hex;
}

// The bytes of `hex`, at most `most` of them.
std::optional<ByteString> FromHex(std::string_view hex, std::size_t most) {
  if (hex.size() % 2 != 0 || hex.size() > 2 * most) return std::nullopt;
  ByteString bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const std::size_t high = kHexDigits.find(hex[i]);
    const std::size_t low = kHexDigits.find(hex[i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return bytes;
}

// Takes "NAME=VALUE" off the front of `text` (up to the next space or the end).
std::optional<std::string_view> TakeField(std::string_view& text, std::string_view name) {
  const std::string prefix = std::string(name) + "=";
  if (!text.starts_with(prefix)) return std::nullopt;
  text.remove_prefix(prefix.size());
  const std::size_t end = std::min(text.find(' '), text.size());
  const std::string_view value = text.substr(0, end);
  text.remove_prefix(end == text.size() ? end : end + 1);
  return value;
}

std::optional<std::uint64_t> Number(std::optional<std::string_view> digits) {
  if (!digits || digits->empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), value);
  if (error != std::errc() || end != digits->data() + digits->size()) return std::nullopt;
  return value;
}

std::optional<ByteString> Bytes(std::optional<std::string_view> hex,
                                std::size_t most = kRecordedBytes) {
  if (!hex) return std::nullopt;
  return FromHex(*hex, most);
}

constexpr std::size_t kMarkSize = 8;
constexpr std::size_t kMostMarks = kRecordedPiece / kMarkedRun * kMarkSize;

// Where the `k`th marked run of the piece in flight of `length` bytes ends in it: each run is
// kMarkedRun long but the last, which ends with the piece.
std::uint64_t RunEnd(std::size_t k, std::uint64_t length) {
  return std::min<std::uint64_t>((k + 1) * std::uint64_t{kMarkedRun}, length);
}

// The file's bytes at [offset, offset + count), fewer at its end.
Result<ByteString> BytesAt(platform::File& file, std::uint64_t offset, std::size_t count) {
  ByteString bytes(count);
  auto got = file.ReadAt(offset, bytes);
  if (!got) return got.error();
  bytes.resize(got.value());
  return bytes;
}

std::size_t Recorded(std::uint64_t available) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(available, kRecordedBytes));
}

// The file still holds the recorded bytes in front of `from`. A record that could not read
// them proves nothing, unless there were none to read.
Result<bool> BeforeAgrees(platform::File& file, const AppendRecord& r) {
  if (r.before.size() != Recorded(r.from)) return false;
  auto bytes = BytesAt(file, r.from - r.before.size(), r.before.size());
  if (!bytes) return bytes.error();
  return bytes.value() == r.before;
}

// The bytes from `from` on begin as the block began, as far as the file reaches: with its
// first bytes as first written, or once replaced by the real ones.
Result<bool> HeadAgrees(platform::File& file, const AppendRecord& r, std::uint64_t size) {
  const std::size_t present = Recorded(size - r.from);
  auto bytes = BytesAt(file, r.from, present);
  if (!bytes) return bytes.error();
  ByteString real = r.head;
  std::copy(r.first.begin(), r.first.end(), real.begin());
  const ByteString& got = bytes.value();
  const auto agrees = [&](const ByteString& head) {
    return got.size() == present && std::equal(got.begin(), got.end(), head.begin());
  };
  return agrees(r.head) || agrees(real);
}

// Every marked run of the piece in flight that the file holds whole ends in its recorded bytes.
Result<bool> MarksAgree(platform::File& file, const AppendRecord& r, std::uint64_t size) {
  for (std::size_t k = 0; k < r.marks.size() / kMarkSize; ++k) {
    const std::uint64_t runEnd = r.at + RunEnd(k, r.upto - r.at);
    if (runEnd > size) break;
    auto bytes = BytesAt(file, runEnd - kMarkSize, kMarkSize);
    if (!bytes) return bytes.error();
    if (!std::equal(bytes.value().begin(), bytes.value().end(),
                    r.marks.begin() + static_cast<std::ptrdiff_t>(k * kMarkSize))) {
      return false;
    }
  }
  return true;
}

// Where the whole block the file ends in begins; none when it ends in none.
Result<std::optional<std::uint64_t>> LastBlockStart(platform::File& file, std::uint64_t size) {
  if (size < kTrailerSize) return std::optional<std::uint64_t>();
  auto tail = BytesAt(file, size - kTrailerSize, kTrailerSize);
  if (!tail) return tail.error();
  if (!HasMarker(tail.value())) return std::optional<std::uint64_t>();
  return BlockStart(ParseTrailer(tail.value()), size);
}

// Which state a record leaves the file of `size` bytes in; `report` gets what a Mixed tail
// ends in.
Result<TailState> Judge(platform::File& file, const AppendRecord& r, std::uint64_t size,
                        TailReport& report) {
  if (size < r.from || r.at < r.from || r.upto < r.at || r.head.size() != kRecordedBytes ||
      (!r.first.empty() && r.first.size() != kMarkSize)) {
    return TailState::Unproven;
  }
  auto before = BeforeAgrees(file, r);
  if (!before) return before.error();
  if (!before.value()) return TailState::Unproven;
  if (size == r.from) return TailState::Finished;
  // A whole block where the append began is its own, finished but for the record's removal
  // (its first bytes may have replaced a stand-in since); one that begins later is another
  // writer's, behind whatever the append left.
  auto block = LastBlockStart(file, size);
  if (!block) return block.error();
  if (block.value() && *block.value() >= r.from) {
    if (*block.value() == r.from) return TailState::Finished;
    report.endsInBlock = true;
    return TailState::Mixed;
  }
  auto head = HeadAgrees(file, r, size);
  if (!head) return head.error();
  if (!head.value()) return TailState::Unproven;
  if (size > r.upto) return TailState::Mixed;
  auto marks = MarksAgree(file, r, size);
  if (!marks) return marks.error();
  return marks.value() ? TailState::Torn : TailState::Mixed;
}

}  // namespace

ByteString EncodeAppendRecord(const AppendRecord& r) {
  const std::string text = "from=" + std::to_string(r.from) + " before=" + Hex(r.before) +
                           " head=" + Hex(r.head) + " first=" + Hex(r.first) +
                           " at=" + std::to_string(r.at) + " upto=" + std::to_string(r.upto) +
                           " marks=" + Hex(r.marks);
  return ByteString(text.begin(), text.end());
}

std::optional<AppendRecord> DecodeAppendRecord(const ByteString& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  std::string_view rest = text;
  const auto from = Number(TakeField(rest, "from"));
  auto before = Bytes(TakeField(rest, "before"));
  auto head = Bytes(TakeField(rest, "head"));
  auto first = Bytes(TakeField(rest, "first"));
  const auto at = Number(TakeField(rest, "at"));
  const auto upto = Number(TakeField(rest, "upto"));
  auto marks = Bytes(TakeField(rest, "marks"), kMostMarks);
  if (!from || !before || !head || !first || !at || !upto || !marks || !rest.empty() ||
      marks->size() % kMarkSize != 0) {
    return std::nullopt;
  }
  return AppendRecord{*from, std::move(*before), std::move(*head), std::move(*first), *at,
                      *upto, std::move(*marks)};
}

Result<TailReport> InspectTail(platform::File& file) {
  auto size = file.Size();
  if (!size) return size.error();
  return InspectTail(file, size.value());
}

Result<TailReport> InspectTail(platform::File& file, std::uint64_t size) {
  auto note = file.ReadNote(kAppendRecordName);
  if (!note) {
    if (note.error().sysErrno == ENOTSUP) return TailReport{TailState::Unrecorded, size};
    if (note.error().kind == ErrorKind::PermissionDenied) {
      return TailReport{TailState::Unreadable, size};
    }
    return note.error();
  }
  if (!note.value()) return TailReport{TailState::Intact, size};
  const auto record = DecodeAppendRecord(*note.value());
  if (!record) return TailReport{TailState::Unproven, size};
  TailReport report{TailState::Unproven, size, record->from};
  auto state = Judge(file, *record, size, report);
  if (!state) return state.error();
  report.state = state.value();
  return report;
}

AppendRecord RecordFor(platform::File& file, std::uint64_t size,
                       std::span<const std::uint8_t> piece, std::uint64_t reach) {
  const std::size_t count = Recorded(size);
  // A file opened for writing alone cannot be read: the record then has no bytes in front.
  ByteString before = BytesAt(file, size - count, count).value_or(ByteString());
  if (before.size() != count) before.clear();
  AppendRecord record;
  record.from = size;
  record.before = std::move(before);
  record.head.assign(piece.begin(),
                     piece.begin() + static_cast<std::ptrdiff_t>(Recorded(piece.size())));
  Announce(record, size,
           piece.first(static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), reach))));
  return record;
}

void Announce(AppendRecord& record, std::uint64_t at, std::span<const std::uint8_t> piece) {
  record.at = at;
  record.upto = at + piece.size();
  record.marks.clear();
  for (std::size_t k = 0; record.marks.size() < kMostMarks; ++k) {
    const auto end = static_cast<std::size_t>(RunEnd(k, piece.size()));
    if (end < kMarkSize || end <= k * kMarkedRun) break;
    record.marks.insert(record.marks.end(),
                        piece.begin() + static_cast<std::ptrdiff_t>(end - kMarkSize),
                        piece.begin() + static_cast<std::ptrdiff_t>(end));
  }
}

}  // namespace veyla::carrier
