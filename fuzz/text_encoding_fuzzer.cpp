// The text converter on arbitrary bytes, taken once as UTF-8 and once as GB18030, against
// glibc's iconv (which its tables are generated from) and against itself: what it accepts iconv
// converts to the same bytes, what it stores reads back unchanged, what it reads can be stored
// again, and the lossy forms always give well-formed text.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/encoding.h"

namespace {

using veyla::ErrorKind;
using veyla::Result;
using veyla::text::DecodeGb18030;
using veyla::text::EncodeGb18030;

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) __builtin_trap();
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // All of `input` converted, or nothing when iconv refuses any of it.
  std::optional<std::string> Convert(std::string_view input) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string output(4 * input.size() + 8, '\0');
    // iconv's input pointer is non-const by its declaration; it only reads through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    if (::iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        ::iconv(cd_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
      return {};
    }
    output.resize(output.size() - outLeft);
    return output;
  }

 private:
  iconv_t cd_;
};

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The byte offset named in a refusal ("... text at byte N").
std::size_t RefusedAt(const veyla::Error& error) {
  const std::size_t digits = error.operation.rfind(' ') + 1;
  return std::stoul(error.operation.substr(digits));
}

struct Reference {
  Iconv toGb{"GB18030", "UTF-8"};
  Iconv toUtf8{"UTF-8", "GB18030"};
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

void CheckAsGb18030(std::string_view input, Reference& iconv) {
  const Result<std::string> shown = DecodeGb18030(input);
  // The lossy form always gives text that can be stored.
  const std::string lossy = veyla::text::Utf8FromGb18030(input);
  Require(EncodeGb18030(lossy).ok());
  if (!shown.ok()) {
    Require(shown.error().kind == ErrorKind::InvalidText);
    Require(!iconv.toUtf8.Convert(input));
    Require(DecodeGb18030(input.substr(0, RefusedAt(shown.error()))).ok());
    return;
  }
  Require(iconv.toUtf8.Convert(input) == shown.value());
  Require(lossy == shown.value());
  // What reads can be stored again and reads the same.
  const Result<veyla::Text> again = EncodeGb18030(shown.value());
  Require(again.ok() && DecodeGb18030(again.value()).value() == shown.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Reference iconv;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckAsUtf8(input, iconv);
  CheckAsGb18030(input, iconv);
  return 0;
}
