#pragma once
// glibc's iconv as the yardstick the GB18030 converter is measured against (its tables are
// generated from it): one conversion handle, closed with the object. Linux only.

#include <iconv.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veyla::testing {

class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;
  ~IconvConverter() {
    if (ok()) ::iconv_close(cd_);
  }

  // False when this iconv cannot convert between the two encodings.
  // (iconv_t)-1 is iconv_open's documented failure value.
  bool ok() const {
    return cd_ != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
  }

  // All of `input` converted from the initial state into `output`, whose memory is reused from
  // call to call; false when iconv refuses any of it.
  bool Convert(std::string_view input, std::string& output) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    output.resize(4 * input.size() + 8);
    // iconv's input pointer is non-const by its declaration; it only reads through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const bool done =
        ::iconv(cd_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
        ::iconv(cd_, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    output.resize(output.size() - outLeft);
    return done;
  }

  // The same, into a new string; nothing when iconv refuses any of it.
  std::optional<std::string> Convert(std::string_view input) {
    std::string output;
    if (!Convert(input, output)) return std::nullopt;
    return output;
  }

 private:
  iconv_t cd_;
};

}  // namespace veyla::testing
