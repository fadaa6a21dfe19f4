// The text converter on arbitrary bytes, taken once as UTF-8 and once as GB18030, against
// glibc's iconv (one that carries GB18030-2022, as the committed tables do) and against itself:
// what it accepts iconv converts to the same bytes, what it stores reads back unchanged, what
// it reads can be stored again, and the lossy forms always give well-formed text. The 2005
// edition's four-byte forms, which the converter reads and iconv refuses, are compared as the
// 2022 codes of the same characters.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/iconv_converter.h"
#include "text/encoding.h"
#include "text/gb18030.h"

namespace {

using veyla::ErrorKind;
using veyla::Result;
using veyla::testing::IconvConverter;
using veyla::text::DecodeGb18030;
using veyla::text::EncodeGb18030;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The byte offset named in a refusal's detail ("... text at byte N").
std::size_t RefusedAt(const veyla::Error& error) {
  const std::size_t digits = error.detail.rfind(' ') + 1;
  return std::stoul(error.detail.substr(digits));
}

struct Reference {
  IconvConverter toGb{"GB18030", "UTF-8"};
  IconvConverter toUtf8{"UTF-8", "GB18030"};
};

// How many bytes the UTF-8 character with this lead byte has.
std::size_t Utf8Length(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

void CheckAsUtf8(std::string_view input, Reference& iconv) {
  const Result<veyla::Text> stored = EncodeGb18030(input);
  // The lossy form always gives GB18030 that reads.
  const veyla::Text lossy = veyla::text::Gb18030FromUtf8(input);
  Require(DecodeGb18030(lossy).ok());
  if (stored.ok()) {
    Require(iconv.toGb.Convert(input) == stored.value());
    Require(DecodeGb18030(stored.value()).value() == input);
    Require(lossy == stored.value());
    return;
  }
  const std::size_t at = RefusedAt(stored.error());
  Require(at < input.size());
  // All before the refused character is accepted, and stored as iconv stores it.
  const Result<veyla::Text> before = EncodeGb18030(input.substr(0, at));
  Require(before.ok() && iconv.toGb.Convert(input.substr(0, at)) == before.value());
  if (stored.error().kind == ErrorKind::InvalidText) {
    Require(!iconv.toGb.Convert(input.substr(at)));
    return;
  }
  Require(stored.error().kind == ErrorKind::Unrepresentable);
  // A well-formed character that iconv cannot store, or stores as something reading otherwise.
  const std::string_view character = input.substr(at, Utf8Length(input[at]));
  const std::optional<std::string> iconvStored = iconv.toGb.Convert(character);
  Require(!iconvStored || iconv.toUtf8.Convert(*iconvStored) != character);
}

// `input` with each of the 2005 edition's four-byte forms replaced by its character's 2022
// code, character by character as the converter reads it.
std::string With2022Codes(std::string_view input) {
  namespace gb = veyla::text::gb18030;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  std::string out;
  for (std::size_t at = 0; at < input.size();) {
    const gb::Decoded read = gb::DecodeOne(bytes + at, input.size() - at);
    const std::size_t length = read.result == gb::Read::Character ? read.length : 1;
    std::uint8_t code[4];
    const std::size_t stored = length == 4 && read.codePoint < 0x10000
                                   ? gb::EncodeOne(read.codePoint, code)
                                   : 0;
    if (stored == 2) {
      out.append(reinterpret_cast<const char*>(code), stored);
    } else {
      out.append(input.substr(at, length));
    }
    at += length;
  }
  return out;
}

void CheckAsGb18030(std::string_view input, Reference& iconv) {
  const Result<std::string> shown = DecodeGb18030(input);
  // The lossy form always gives text that can be stored.
  const std::string lossy = veyla::text::Utf8FromGb18030(input);
  Require(EncodeGb18030(lossy).ok());
  if (!shown.ok()) {
    Require(shown.error().kind == ErrorKind::InvalidText);
    Require(!iconv.toUtf8.Convert(With2022Codes(input)));
    Require(DecodeGb18030(input.substr(0, RefusedAt(shown.error()))).ok());
    return;
  }
  Require(iconv.toUtf8.Convert(With2022Codes(input)) == shown.value());
  Require(lossy == shown.value());
  // What reads can be stored again and reads the same.
  const Result<veyla::Text> again = EncodeGb18030(shown.value());
  Require(again.ok() && DecodeGb18030(again.value()).value() == shown.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Reference iconv;
  Require(iconv.toGb.ok() && iconv.toUtf8.ok());
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckAsUtf8(input, iconv);
  CheckAsGb18030(input, iconv);
  return 0;
}
