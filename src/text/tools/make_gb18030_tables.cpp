// The GB18030 code tables Veyla carries (gb18030_2022_tables.inc, the GB18030-2022 edition)
// against this machine's iconv. The committed tables are the truth; this tool only tells
// whether the host's iconv agrees with them, or writes what the host's iconv holds.
//
// Usage:
//   make_gb18030_tables --check        lists each code whose reading, and each code point whose
//                                      stored form, differs between this iconv and Veyla's
//                                      converter, both sides named. Exit status 0 when they
//                                      agree; kDiffers (77, a skipped test to ctest) when they
//                                      differ or this iconv's GB18030 cannot be read. It never
//                                      writes a file.
//   make_gb18030_tables --write FILE   writes this iconv's tables to FILE. To regenerate the
//                                      committed tables, run the line below on a machine whose
//                                      iconv carries GB18030-2022 (glibc 2.38 or later, or one
//                                      that took the change back, as Debian 12's
//                                      2.36-9+deb12u14 did), then read the diff: every changed
//                                      line is a changed mapping, and the known pairs in
//                                      tests/text must still hold.
//
//     make_gb18030_tables --write src/text/gb18030_2022_tables.inc
//
// The converter relies on the layout described in gb18030_tables.h (ASCII in one byte, the
// BMP's four-byte codes below 84 31 A4 39, the supplementary planes at their four-byte places).
// --write checks every code that layout fixes against iconv; when one does not hold, the tool
// says which and writes nothing. The encoding is not written: the converter derives it from
// the decoding, and --check compares it with iconv's.

#include <iconv.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

#include "common/bytes.h"
#include "text/gb18030.h"
#include "text/gb18030_2005_forms.h"
#include "text/gb18030_tables.h"

namespace veyla::text::gb18030 {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr char32_t kSupplementaryFirst = 0x10000;

class LayoutBroken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Hex(std::uint32_t value, int digits = 4) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

std::string CodeName(const Bytes& code) {
  std::string out;
  for (const std::uint8_t b : code) out += Hex(b, 2);
  return code.empty() ? "nothing" : out;
}

std::string CharacterName(std::optional<char32_t> c) {
  return c ? "U+" + Hex(*c) : "nothing";
}

// One iconv direction; each call converts a whole input from the initial state.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
    // (iconv_t)-1 is iconv_open's documented failure value.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
      throw LayoutBroken(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv() { ::iconv_close(cd_); }

  // The whole of `input` converted, or nothing when iconv refuses any of it.
  std::optional<Bytes> Convert(const Bytes& input) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    Bytes output(16);
    // iconv's input pointer is non-const by its declaration; it only reads through it.
    char* in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(input.data()));
    std::size_t inLeft = input.size();
    char* out = reinterpret_cast<char*>(output.data());
    std::size_t outLeft = output.size();
    if (::iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return {};
    if (::iconv(cd_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return {};
    if (inLeft != 0) return {};
    output.resize(output.size() - outLeft);
    return output;
  }

 private:
  iconv_t cd_;
};

// This machine's iconv, GB18030 both ways.
class HostCodec {
 public:
  // The one character that all of `code` holds, or nothing.
  std::optional<char32_t> Reads(const Bytes& code) {
    const std::optional<Bytes> utf32 = toUtf32_.Convert(code);
    if (!utf32 || utf32->size() != 4) return {};
    return LoadLe32(std::span<const std::uint8_t, 4>(utf32->data(), 4));
  }

  // The bytes iconv stores for `c` when they read back as `c`; none otherwise.
  Bytes Stores(char32_t c) {
    Bytes utf32(4);
    StoreLe32(std::span<std::uint8_t, 4>(utf32.data(), 4), c);
    const std::optional<Bytes> stored = toGb_.Convert(utf32);
    return stored && Reads(*stored) == c ? *stored : Bytes{};
  }

 private:
  Iconv toUtf32_{"UTF-32LE", "GB18030"};
  Iconv toGb_{"GB18030", "UTF-32LE"};
};

// The character that Veyla's converter reads from all of `code`, or nothing.
std::optional<char32_t> VeylaReads(const Bytes& code) {
  const Decoded read = DecodeOne(code.data(), code.size());
  if (read.result != Read::Character || read.length != code.size()) return {};
  return read.codePoint;
}

Bytes VeylaStores(char32_t c) {
  Bytes code(4);
  code.resize(EncodeOne(c, code.data()));
  return code;
}

Bytes FourByteCode(std::uint32_t number) {
  Bytes code(4);
  PutFourByte(number, code.data());
  return code;
}

// Calls `visit(code)` for each two-byte code.
template <class Visit>
void ForEachTwoByteCode(Visit visit) {
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      visit(Bytes{static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)});
    }
  }
}

// Where this iconv and Veyla's converter differ, one line each.
using Differences = std::vector<std::string>;

void CompareRead(HostCodec& host, const Bytes& code, Differences& found) {
  const std::optional<char32_t> veyla = VeylaReads(code);
  const std::optional<char32_t> iconv = host.Reads(code);
  if (veyla != iconv) {
    found.push_back("reads " + CodeName(code) + ": Veyla " + CharacterName(veyla) + ", iconv " +
                    CharacterName(iconv));
  }
}

void CompareStore(HostCodec& host, char32_t c, Differences& found) {
  const Bytes veyla = VeylaStores(c);
  const Bytes iconv = host.Stores(c);
  if (veyla != iconv) {
    found.push_back("stores " + CharacterName(c) + ": Veyla " + CodeName(veyla) + ", iconv " +
                    CodeName(iconv));
  }
}

// The codes whose reading the layout fixes, whatever the tables hold: the single bytes and the
// four-byte codes from the BMP's end on.
void CompareLayoutReads(HostCodec& host, Differences& found) {
  for (unsigned b = 0; b <= 0xFF; ++b) {
    CompareRead(host, Bytes{static_cast<std::uint8_t>(b)}, found);
  }
  for (std::uint32_t number = kBmpFourByteCodes; number < kFourByteCodes; ++number) {
    CompareRead(host, FourByteCode(number), found);
  }
}

// What this iconv's tables hold: the reading of each two-byte code and of each BMP four-byte
// code, 0 for none.
struct Tables {
  std::vector<char32_t> characterOfTwoByte = std::vector<char32_t>(kTwoByteCodes);
  std::vector<char16_t> characterOfBmpFourByte = std::vector<char16_t>(kBmpFourByteCodes);
  std::vector<SupplementaryTwoByte> supplementaryTwoByte;  // by code point
};

Tables ReadHostTables(HostCodec& host) {
  Differences found;
  CompareLayoutReads(host, found);
  if (!found.empty()) throw LayoutBroken(found.front());
  Tables tables;
  ForEachTwoByteCode([&](const Bytes& code) {
    const std::optional<char32_t> c = host.Reads(code);
    if (c == 0) throw LayoutBroken(CodeName(code) + " reads as U+0000");
    tables.characterOfTwoByte[TwoByteCell(code[0], code[1])] = c.value_or(0);
    if (c >= kSupplementaryFirst) {
      tables.supplementaryTwoByte.push_back(
          {*c, static_cast<std::uint16_t>(code[0] << 8 | code[1])});
    }
  });
  std::ranges::sort(tables.supplementaryTwoByte, {}, &SupplementaryTwoByte::codePoint);
  for (std::uint32_t number = 0; number < kBmpFourByteCodes; ++number) {
    const std::optional<char32_t> c = host.Reads(FourByteCode(number));
    if (c && (*c == 0 || *c >= kSupplementaryFirst)) {
      throw LayoutBroken(CodeName(FourByteCode(number)) + " reads as " + CharacterName(c));
    }
    tables.characterOfBmpFourByte[number] = static_cast<char16_t>(c.value_or(0));
  }
  return tables;
}

Differences Compare(HostCodec& host) {
  Differences found;
  CompareLayoutReads(host, found);
  ForEachTwoByteCode([&](const Bytes& code) { CompareRead(host, code, found); });
  for (std::uint32_t number = 0; number < kBmpFourByteCodes; ++number) {
    // Veyla reads these as the 2005 edition did, whatever this iconv reads there.
    if (CharacterOf2005FourByte(number) != 0) continue;
    CompareRead(host, FourByteCode(number), found);
  }
  for (char32_t c = 0; c <= kLastCodePoint; ++c) {
    if (c < 0xD800 || c > 0xDFFF) CompareStore(host, c, found);
  }
  return found;
}

// Writes `values` as the initializer of an array, sixteen to a line, in hexadecimal.
template <class T>
void WriteValues(std::ostream& out, const std::vector<T>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto value = static_cast<std::uint32_t>(values[i]);
    out << (i % 16 == 0 ? "\n  " : " ") << (value == 0 ? "0" : "0x" + Hex(value)) << ',';
  }
  out << '\n';
}

// The BMP four-byte codes that hold a character, as runs of consecutive characters.
std::vector<FourByteRun> Runs(const std::vector<char16_t>& characterOfBmpFourByte) {
  std::vector<FourByteRun> runs;
  for (std::uint32_t number = 0; number < characterOfBmpFourByte.size(); ++number) {
    const char16_t c = characterOfBmpFourByte[number];
    if (c == 0) continue;
    const bool extends = !runs.empty() && runs.back().first + runs.back().count == number &&
                         runs.back().character + runs.back().count == c;
    if (extends) {
      ++runs.back().count;
    } else {
      runs.push_back({number, c, 1});
    }
  }
  return runs;
}

// The tables as the body of gb18030_tables.cpp's namespace: definitions only.
std::string Source(const Tables& t) {
  std::ostringstream out;
  out << "// GB18030 code tables written by make_gb18030_tables --write from the iconv of ";
#if defined(__GLIBC__)
  out << "GNU C Library " << gnu_get_libc_version();
#else
  out << "this machine";
#endif
  out << ".\n// Generated data: regenerate it (see the tool), do not edit it.\n\n"
      << "const char32_t kCharacterOfTwoByte[kTwoByteCodes] = {";
  WriteValues(out, t.characterOfTwoByte);
  out << "};\n\nnamespace {\n\n// {first code's number, its character, codes in the run}\n"
      << "constexpr FourByteRun kRuns[] = {\n";
  const std::vector<FourByteRun> runs = Runs(t.characterOfBmpFourByte);
  for (const FourByteRun& run : runs) {
    out << "    {" << run.first << ", 0x" << Hex(run.character) << ", " << run.count << "},\n";
  }
  out << "};\n\nconstexpr SupplementaryTwoByte kSupplementary[] = {\n";
  for (const SupplementaryTwoByte& s : t.supplementaryTwoByte) {
    out << "    {0x" << Hex(s.codePoint) << ", 0x" << Hex(s.code) << "},\n";
  }
  // An array may not be empty; a lone zero entry stands for none and is left out of the span.
  if (t.supplementaryTwoByte.empty()) out << "    {0, 0},\n";
  out << "};\n\n}  // namespace\n\n"
      << "constinit const std::span<const FourByteRun> kBmpFourByteRuns(kRuns, " << runs.size()
      << ");\n"
      << "constinit const std::span<const SupplementaryTwoByte> kSupplementaryTwoByteCodes("
      << "kSupplementary, " << t.supplementaryTwoByte.size() << ");\n";
  return out.str();
}

// What ctest counts as a skipped test: the committed tables stay the truth whatever the host's
// iconv holds, so a host that differs is reported, not failed.
constexpr int kDiffers = 77;

int Check() {
  HostCodec host;
  const Differences found = Compare(host);
  if (found.empty()) {
    std::printf("This iconv agrees with Veyla's GB18030-2022 tables in every code.\n");
    return 0;
  }
  std::printf(
      "This iconv differs from Veyla's GB18030-2022 tables in %zu place(s); Veyla "
      "keeps its tables:\n",
      found.size());
  for (const std::string& line : found) std::printf("  %s\n", line.c_str());
  return kDiffers;
}

// Writes beside the target and renames, so a failed run never leaves a partial table behind.
int Write(const std::string& path) {
  HostCodec host;
  const std::string source = Source(ReadHostTables(host));
  const std::string partial = path + ".partial";
  const bool written =
      static_cast<bool>(std::ofstream(partial, std::ios::binary) << source << std::flush);
  if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace veyla::text::gb18030

int main(int argc, char** argv) {
  using namespace veyla::text::gb18030;
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool check = argc == 2 && mode == "--check";
  const bool write = argc == 3 && mode == "--write";
  if (!check && !write) {
    std::fprintf(stderr, "usage: %s --check | --write FILE\n", argv[0]);
    return 2;
  }
  try {
    return check ? Check() : Write(argv[2]);
  } catch (const LayoutBroken& e) {
    std::printf("%s: this iconv's GB18030 does not fit Veyla's tables: %s\n", argv[0], e.what());
    return check ? kDiffers : 1;
  }
}
