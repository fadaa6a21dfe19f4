#include "text/encoding.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "common/bytes.h"
#include "text/gb18030.h"
#include "text/utf8.h"

namespace veyla::text {

namespace {

constexpr char32_t kReplacementCharacter = U'\uFFFD';

// The first character a conversion could not carry over.
struct Fault {
  ErrorKind kind;
  std::size_t offset;
};

Error ErrorOf(const Fault& fault, const char* encoding) {
  return Error{fault.kind, 0, "convert",
               std::string(encoding) + " text at byte " + std::to_string(fault.offset)};
}

// The converted bytes, written straight into a string that grows as it fills.
class Output {
 public:
  static constexpr std::size_t kLongestCharacter = 4;

  // `reuse` lends its memory when it has room for `expected` bytes; a smaller one is let go
  // rather than grown, which would double it.
  explicit Output(std::size_t expected, std::string reuse = {}) : bytes_(std::move(reuse)) {
    const std::size_t size = expected + kLongestCharacter;
    if (bytes_.capacity() < size) bytes_ = std::string();
    bytes_.resize(size);
  }

  // Room for `count` bytes at Next().
  void Reserve(std::size_t count) {
    if (bytes_.size() - used_ < count) bytes_.resize(std::max(bytes_.size() * 2, used_ + count));
  }
  std::uint8_t* Next() { return reinterpret_cast<std::uint8_t*>(bytes_.data()) + used_; }
  void Advance(std::size_t count) { used_ += count; }

  std::string Take() && {
    bytes_.resize(used_);
    return std::move(bytes_);
  }

 private:
  std::string bytes_;
  std::size_t used_ = 0;
};

// How many ASCII bytes the 16 bytes at `bytes` begin with: two words tested for high bits.
inline std::size_t AsciiBytesOfSixteen(const std::uint8_t* bytes) {
  const auto high = [](const std::uint8_t* eight) {
    return (LoadLe32(std::span<const std::uint8_t, 4>(eight, 4)) |
            std::uint64_t{LoadLe32(std::span<const std::uint8_t, 4>(eight + 4, 4))} << 32) &
           0x8080808080808080u;
  };
  const std::uint64_t first = high(bytes);
  const std::uint64_t second = high(bytes + 8);
  if (first != 0) return static_cast<std::size_t>(std::countr_zero(first)) / 8;
  return second == 0 ? 16 : 8 + static_cast<std::size_t>(std::countr_zero(second)) / 8;
}

// Copies the ASCII at `at` (at least its first byte) to `next`, which has room for 16 bytes,
// and moves both past it: up to 16 bytes at a time while 16 are left (all 16 are written,
// whatever follows the ASCII), one at a time at the end. Both encodings store ASCII alike.
inline void CopyAscii(const std::uint8_t* bytes, std::size_t size, std::size_t& at,
                      std::uint8_t*& next) {
  if (at + 16 > size) {
    *next++ = bytes[at++];
    return;
  }
  const std::size_t ascii = AsciiBytesOfSixteen(bytes + at);
  std::memcpy(next, bytes + at, 16);
  next += ascii;
  at += ascii;
}

const std::uint8_t* BytesOf(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Whether the bytes at `bytes` are the well-formed start of a character that the end cut off.
bool CutShortUtf8(const std::uint8_t* bytes, const utf8::Decoded& read, std::size_t left) {
  return !read.valid && read.length == left && bytes[0] >= 0xC2 && bytes[0] <= 0xF4;
}

// Converts the run from `at` on of ASCII and of three-byte UTF-8 characters whose GB18030
// codes take two bytes (most text), each checked and looked up in `codes` with no call, and
// gives where the run ends: at the first byte that is anything else, which the caller takes
// one at a time.
std::size_t CopyCommonUtf8Run(const std::uint8_t* bytes, std::size_t size, std::size_t at,
                              const std::uint32_t* codes, Output& out) {
  // No character takes more bytes; the last ASCII write may overrun the text's by 16 bytes.
  out.Reserve(size - at + 16);
  std::uint8_t* next = out.Next();
  std::uint8_t* const first = next;
  while (at < size) {
    if (bytes[at] < 0x80) {
      CopyAscii(bytes, size, at, next);
      continue;
    }
    if (at + 3 > size) break;
    const std::uint32_t lead = bytes[at];
    const std::uint32_t second = bytes[at + 1];
    const std::uint32_t third = bytes[at + 2];
    if ((lead & 0xF0) != 0xE0 || (second & 0xC0) != 0x80 || (third & 0xC0) != 0x80) break;
    const std::uint32_t c = (lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F);
    // Overlong forms and surrogates are no characters; code 0 has none, above 0xFFFF four bytes.
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) break;
    const std::uint32_t code = codes[c];
    if (code == 0 || code > 0xFFFF) break;
    gb18030::PutTwoByte(static_cast<std::uint16_t>(code), next);
    next += 2;
    at += 3;
  }
  out.Advance(static_cast<std::size_t>(next - first));
  return at;
}

// Converts `utf8` into `out`. On the first character it cannot carry over it stops and
// returns it, or, when `replace` is set, stores U+FFFD instead and goes on. With `stopped`
// set, more bytes follow: a character the end cuts off is left unconverted and *stopped says
// where it begins (the size when there is none).
std::optional<Fault> ToGb18030(std::string_view utf8, bool replace, Output& out,
                               std::size_t* stopped = nullptr) {
  const std::uint8_t* bytes = BytesOf(utf8);
  const std::size_t size = utf8.size();
  const std::uint32_t* codes = gb18030::CodesOfCharacters();
  std::size_t at = 0;
  while (at < size) {
    if (bytes[at] < 0x80 || (bytes[at] & 0xF0) == 0xE0) {  // no call between rarer characters
      at = CopyCommonUtf8Run(bytes, size, at, codes, out);
      if (at == size) break;
    }
    const utf8::Decoded read = utf8::DecodeOne(bytes + at, size - at);
    if (stopped != nullptr && CutShortUtf8(bytes + at, read, size - at)) {
      *stopped = at;
      return {};
    }
    out.Reserve(Output::kLongestCharacter);
    std::size_t stored = read.valid ? gb18030::EncodeOne(read.codePoint, out.Next()) : 0;
    if (stored == 0) {
      if (!replace) {
        return Fault{read.valid ? ErrorKind::Unrepresentable : ErrorKind::InvalidText, at};
      }
      stored = gb18030::EncodeOne(kReplacementCharacter, out.Next());
    }
    out.Advance(stored);
    at += read.length;
  }
  if (stopped != nullptr) *stopped = size;
  return {};
}

// Converts the run from `at` on of ASCII bytes and two-byte codes whose characters are in the
// Basic Multilingual Plane (most text), and gives where it ends: at the first byte that is
// anything else, or a code the end cuts off, which the caller takes one at a time. A code is
// looked up in `utf8` (see Utf8OfTwoByteCodes) and stored with one 4-byte write: text that
// changes script every few words takes no call and no branch on a character's length.
std::size_t CopyCommonGb18030Run(const std::uint8_t* bytes, std::size_t size, std::size_t at,
                                 const std::uint32_t* utf8, Output& out) {
  // Two bytes become at most three; the last ASCII write may overrun the text's by 16 bytes.
  out.Reserve((size - at) / 2 * 3 + 16);
  std::uint8_t* next = out.Next();
  std::uint8_t* const first = next;
  while (at < size) {
    if (bytes[at] < 0x80) {
      CopyAscii(bytes, size, at, next);
      continue;
    }
    if (at + 1 == size) break;
    const std::uint32_t packed = utf8[static_cast<std::uint32_t>(bytes[at]) << 8 | bytes[at + 1]];
    if (packed == 0) break;
    StoreLe32(std::span<std::uint8_t, 4>(next, 4), packed);
    next += packed >> 24;
    at += 2;
  }
  out.Advance(static_cast<std::size_t>(next - first));
  return at;
}

// Converts `gb18030` into `out`, stopping at the first byte that starts no character or, when
// `replace` is set, putting U+FFFD for it and going on with the next byte. With `stopped` set,
// more bytes follow: a character the end cuts off is left unconverted and *stopped says where
// it begins (the size when there is none).
std::optional<Fault> ToUtf8(std::string_view gb18030, bool replace, Output& out,
                            std::size_t* stopped = nullptr) {
  const std::uint8_t* bytes = BytesOf(gb18030);
  const std::size_t size = gb18030.size();
  const std::uint32_t* utf8 = gb18030::Utf8OfTwoByteCodes();
  std::size_t at = 0;
  while (at < size) {
    if (bytes[at] < 0x80 || (at + 1 < size && utf8[bytes[at] << 8 | bytes[at + 1]] != 0)) {
      at = CopyCommonGb18030Run(bytes, size, at, utf8, out);  // no call between rarer ones
      if (at == size) break;
    }
    const gb18030::Decoded read = gb18030::DecodeOne(bytes + at, size - at);
    out.Reserve(Output::kLongestCharacter);
    if (read.result == gb18030::Read::Character) {
      out.Advance(utf8::EncodeOne(read.codePoint, out.Next()));
      at += read.length;
      continue;
    }
    if (stopped != nullptr && read.result == gb18030::Read::CutShort) {
      *stopped = at;
      return {};
    }
    if (!replace) return Fault{ErrorKind::InvalidText, at};
    out.Advance(utf8::EncodeOne(kReplacementCharacter, out.Next()));
    // A character cut short runs to the end: the rest is that one character's start.
    at = read.result == gb18030::Read::CutShort ? size : at + 1;
  }
  if (stopped != nullptr) *stopped = size;
  return {};
}

// Room for typical text, so that the output rarely grows: ASCII takes as many bytes in both
// encodings, Chinese three in UTF-8 and two in GB18030.
std::size_t SizeInGb18030(std::size_t utf8Size) {
  return utf8Size + 16;
}
std::size_t SizeInUtf8(std::size_t gb18030Size) {
  return gb18030Size + gb18030Size / 2 + 16;
}

}  // namespace

Result<Text> EncodeGb18030(std::string_view utf8) {
  Output out(SizeInGb18030(utf8.size()));
  if (const std::optional<Fault> fault = ToGb18030(utf8, false, out)) {
    return ErrorOf(*fault, "UTF-8");
  }
  return std::move(out).Take();
}

Result<std::string> DecodeGb18030(std::string_view gb18030) {
  Output out(SizeInUtf8(gb18030.size()));
  if (const std::optional<Fault> fault = ToUtf8(gb18030, false, out)) {
    return ErrorOf(*fault, "GB18030");
  }
  return std::move(out).Take();
}

std::string Utf8FromGb18030(std::string_view gb18030) {
  Output out(SizeInUtf8(gb18030.size()));
  (void)ToUtf8(gb18030, true, out);  // replacing, it never stops early
  return std::move(out).Take();
}

namespace {

// A converter's run over some text: ToGb18030 or ToUtf8, more bytes following.
using Converter = std::optional<Fault> (*)(std::string_view, bool, Output&, std::size_t*);

// Converts what `waiting` holds followed by `piece` into `out` without copying the piece:
// first what waits with the piece's first few bytes, enough to end the character that waits
// (a character is at most kLongestCharacter bytes long), then the rest of the piece where that
// stopped. A character the piece's end cuts off is left in `waiting`. A fault's offset is
// counted from where `waiting` began.
template <Converter convert>
std::optional<Fault> ConvertAfter(std::string& waiting, std::string_view piece, bool replace,
                                  Output& out) {
  std::size_t from = 0;  // where in the piece the second run starts
  if (!waiting.empty()) {
    const std::size_t waited = waiting.size();
    waiting.append(piece.substr(0, Output::kLongestCharacter));
    std::size_t stopped = 0;
    if (const std::optional<Fault> fault = convert(waiting, replace, out, &stopped)) return fault;
    if (piece.size() <= Output::kLongestCharacter) {
      waiting.erase(0, stopped);
      return {};
    }
    // A character cut off by this short run's end began after what waited: it would otherwise
    // be longer than any character.
    from = stopped - waited;
    waiting.clear();
    if (const std::optional<Fault> fault = convert(piece.substr(from), replace, out, &stopped)) {
      return Fault{fault->kind, waited + from + fault->offset};
    }
    waiting.assign(piece.substr(from + stopped));
    return {};
  }
  std::size_t stopped = 0;
  if (const std::optional<Fault> fault = convert(piece, replace, out, &stopped)) return fault;
  waiting.assign(piece.substr(stopped));
  return {};
}

}  // namespace

Result<Text> Gb18030FromUtf8Stream::Convert(std::string_view piece, Text reuse) {
  Output out(SizeInGb18030(waiting_.size() + piece.size()), std::move(reuse));
  const std::size_t total = waiting_.size() + piece.size();
  if (const std::optional<Fault> fault = ConvertAfter<ToGb18030>(waiting_, piece, false, out)) {
    return ErrorOf({fault->kind, offset_ + fault->offset}, "UTF-8");
  }
  offset_ += total - waiting_.size();
  return std::move(out).Take();
}

Result<Text> Gb18030FromUtf8Stream::Finish() {
  Output out(SizeInGb18030(waiting_.size()));
  if (const std::optional<Fault> fault = ToGb18030(waiting_, false, out)) {
    return ErrorOf({fault->kind, offset_ + fault->offset}, "UTF-8");
  }
  offset_ += waiting_.size();
  waiting_.clear();
  return std::move(out).Take();
}

std::string Utf8FromGb18030Stream::Convert(std::string_view piece, std::string reuse) {
  Output out(SizeInUtf8(waiting_.size() + piece.size()), std::move(reuse));
  (void)ConvertAfter<ToUtf8>(waiting_, piece, true, out);  // replacing, it never stops early
  return std::move(out).Take();
}

std::string Utf8FromGb18030Stream::Finish() {
  std::string rest = Utf8FromGb18030(waiting_);
  waiting_.clear();
  return rest;
}

Text Gb18030FromUtf8(std::string_view utf8) {
  Output out(SizeInGb18030(utf8.size()));
  (void)ToGb18030(utf8, true, out);  // replacing, it never stops early
  return std::move(out).Take();
}

}  // namespace veyla::text
