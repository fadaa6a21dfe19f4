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

std::optional<ByteString> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0 || hex.size() > 2 * kRecordedBytes) return std::nullopt;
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

std::optional<ByteString> Bytes(std::optional<std::string_view> hex) {
  if (!hex) return std::nullopt;
  return FromHex(*hex);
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

// The bytes from `from` on begin as the block began, as far as the file reaches.
Result<bool> HeadAgrees(platform::File& file, const AppendRecord& r, std::uint64_t size) {
  const std::size_t present = Recorded(std::min<std::uint64_t>(size - r.from, r.head.size()));

  auto bytes = BytesAt(file, r.from, present);
  if (!bytes) return bytes.error();
  return bytes.value().size() == present &&
         std::equal(bytes.value().begin(), bytes.value().end(), r.head.begin());
}

// The file ends in the whole block the record describes: its trailer is there with the
// recorded length.
Result<bool> WholeBlockAtEnd(platform::File& file, const AppendRecord& r) {
  auto tail = BytesAt(file, r.to - kTrailerSize, kTrailerSize);
  if (!tail) return tail.error();
  return HasMarker(tail.value()) && BlockStart(ParseTrailer(tail.value()), r.to) == r.from;
}

// Which state a record leaves the file of `size` bytes in.
Result<TailState> Judge(platform::File& file, const AppendRecord& r, std::uint64_t size) {
  if (size < r.from || size > r.to || r.to - r.from < kTrailerSize ||
      r.head.size() != Recorded(r.to - r.from)) {
    return TailState::Unproven;
  }
  auto before = BeforeAgrees(file, r);
  if (!before) return before.error();
  if (!before.value()) return TailState::Unproven;
  if (size == r.from) return TailState::Finished;
  auto head = HeadAgrees(file, r, size);
  if (!head) return head.error();
  if (!head.value()) return TailState::Unproven;
  if (size < r.to) return TailState::Torn;
  auto whole = WholeBlockAtEnd(file, r);
  if (!whole) return whole.error();
  return whole.value() ? TailState::Finished : TailState::Unproven;
}

}  // namespace

ByteString EncodeAppendRecord(const AppendRecord& r) {
  const std::string text = "from=" + std::to_string(r.from) + " to=" + std::to_string(r.to) +
                           " before=" + Hex(r.before) + " head=" + Hex(r.head);
  return ByteString(text.begin(), text.end());
}

std::optional<AppendRecord> DecodeAppendRecord(const ByteString& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  std::string_view rest = text;
  const auto from = Number(TakeField(rest, "from"));
  const auto to = Number(TakeField(rest, "to"));
  auto before = Bytes(TakeField(rest, "before"));
  auto head = Bytes(TakeField(rest, "head"));
  if (!from || !to || !before || !head || !rest.empty()) return std::nullopt;
  return AppendRecord{*from, *to, std::move(*before), std::move(*head)};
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
  auto state = Judge(file, *record, size);
  if (!state) return state.error();
  return TailReport{state.value(), size, record->from};
}

AppendRecord RecordFor(platform::File& file, std::uint64_t size, const ByteString& blockHead,
                       std::uint64_t blockSize) {
  const std::size_t count = Recorded(size);
  // A file opened for writing alone cannot be read: the record then has no bytes in front.
  ByteString before = BytesAt(file, size - count, count).value_or(ByteString());
  if (before.size() != count) before.clear();
  ByteString head(blockHead.begin(),
                  blockHead.begin() + static_cast<std::ptrdiff_t>(Recorded(
                                          std::min<std::uint64_t>(blockSize, blockHead.size()))));
  return AppendRecord{size, size + blockSize, std::move(before), std::move(head)};
}

}  // namespace veyla::carrier
