// The GB18030 code tables Veyla carries (gb18030_2022_tables.inc, the GB18030-2022 edition)
// against this machine's iconv. The committed tables are the truth; this tool only tells
// whether the host's iconv agrees with them, or writes what the host's iconv holds.
//
// Usage:
//   make_gb18030_tables --check        lists each code whose reading, and each code point whose
//                                      stored form, differs between this iconv and the
//                                      committed tables, both sides named. Exit status 0 when
//                                      they agree; kDiffers (77, a skipped test to ctest) when
//                                      they differ or this iconv's GB18030 cannot be read. It
//                                      never writes a file.
//   make_gb18030_tables --write FILE   writes this iconv's tables to FILE. To regenerate the
//                                      committed tables, on a machine whose iconv carries
//                                      GB18030-2022 (glibc 2.38 or later, or one that took the
//                                      change back, as Debian 12's 2.36-9+deb12u14 did):
//                                        make_gb18030_tables --write src/text/gb18030_2022_tables.inc
//                                      then read the diff: every changed line is a changed
//                                      mapping, and the known pairs in tests/text must still hold.
//
// The converter relies on the layout described in gb18030_tables.h (ASCII in one byte, the
// BMP's four-byte codes below 84 31 A4 39, the supplementary planes at their four-byte places).
// Every part of that layout is checked here against iconv; when one does not hold, the tool
// says which and writes nothing.

#include <iconv.h>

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

std::string HexBytes(const Bytes& bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) out += Hex(b, 2);
  return out;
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

class Codec {
 public:
  // The one character that all of `bytes` hold, or nothing.
  std::optional<char32_t> Decode(const Bytes& bytes) {
    const std::optional<Bytes> utf32 = toUtf32_.Convert(bytes);
    if (!utf32 || utf32->size() != 4) return {};
    return LoadLe32(std::span<const std::uint8_t, 4>(utf32->data(), 4));
  }

  // The bytes iconv stores for `codePoint`, or nothing when it refuses it.
  std::optional<Bytes> Encode(char32_t codePoint) {
    Bytes utf32(4);
    StoreLe32(std::span<std::uint8_t, 4>(utf32.data(), 4), codePoint);
    return toGb_.Convert(utf32);
  }

  // The bytes iconv stores for `c` when they decode back to `c`; nothing otherwise.
  std::optional<Bytes> StoredForm(char32_t c) {
    std::optional<Bytes> stored = Encode(c);
    if (stored && Decode(*stored) != c) return {};
    return stored;
  }

 private:
  Iconv toUtf32_{"UTF-32LE", "GB18030"};
  Iconv toGb_{"GB18030", "UTF-32LE"};
};

Bytes FourByteCode(std::uint32_t number) {
  const auto b4 = static_cast<std::uint8_t>(0x30 + number % 10);
  number /= 10;
  const auto b3 = static_cast<std::uint8_t>(0x81 + number % 126);
  number /= 126;
  const auto b2 = static_cast<std::uint8_t>(0x30 + number % 10);
  number /= 10;
  return {static_cast<std::uint8_t>(0x81 + number), b2, b3, b4};
}

bool IsFourByteCode(const Bytes& b) {
  return b.size() == 4 && b[0] >= 0x81 && b[0] <= 0xFE && b[1] >= 0x30 && b[1] <= 0x39 &&
         b[2] >= 0x81 && b[2] <= 0xFE && b[3] >= 0x30 && b[3] <= 0x39;
}

std::uint32_t FourByteNumber(const Bytes& b) {
  const auto digit = [&](std::size_t i, std::uint8_t first) {
    return static_cast<std::uint32_t>(b[i] - first);
  };
  return ((digit(0, 0x81) * 10 + digit(1, 0x30)) * 126 + digit(2, 0x81)) * 10 + digit(3, 0x30);
}

bool IsTwoByteCode(const Bytes& b) {
  return b.size() == 2 && b[0] >= 0x81 && b[0] <= 0xFE && b[1] >= 0x40 && b[1] <= 0xFE &&
         b[1] != 0x7F;
}

std::uint16_t TwoByteValue(const Bytes& b) {
  return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

struct Tables {
  std::vector<char32_t> characterOfTwoByte = std::vector<char32_t>(kTwoByteCodes);
  std::vector<char16_t> characterOfBmpFourByte = std::vector<char16_t>(kBmpFourByteCodes);
  std::vector<std::uint32_t> codeOfCharacter = std::vector<std::uint32_t>(0x10000);
  std::vector<SupplementaryTwoByte> supplementaryTwoByte;
};

void CheckAscii(Codec& codec) {
  for (char32_t c = 0; c < 0x80; ++c) {
    const Bytes single{static_cast<std::uint8_t>(c)};
    if (codec.Decode(single) != c || codec.Encode(c) != single) {
      throw LayoutBroken("U+" + Hex(c) + " is not stored as its own byte");
    }
  }
  for (const std::uint8_t b : {std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
    if (codec.Decode({b})) throw LayoutBroken("the single byte " + Hex(b, 2) + " decodes");
  }
}

void ReadTwoByteCodes(Codec& codec, Tables& tables) {
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const Bytes code{static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)};
      const std::optional<char32_t> c = codec.Decode(code);
      if (!c) continue;
      if (*c == 0) throw LayoutBroken(HexBytes(code) + " decodes to U+0000");
      tables.characterOfTwoByte[TwoByteCell(code[0], code[1])] = *c;
    }
  }
}

void ReadFourByteCodes(Codec& codec, Tables& tables) {
  const std::uint32_t supplementaryEnd =
      kSupplementaryBase + (kLastCodePoint + 1 - kSupplementaryFirst);
  for (std::uint32_t number = 0; number < kFourByteCodes; ++number) {
    const Bytes code = FourByteCode(number);
    const std::optional<char32_t> c = codec.Decode(code);
    if (number < kBmpFourByteCodes) {
      if (c && (*c == 0 || *c >= kSupplementaryFirst)) {
        throw LayoutBroken(HexBytes(code) + " decodes to U+" + Hex(*c));
      }
      tables.characterOfBmpFourByte[number] = static_cast<char16_t>(c.value_or(0));
      continue;
    }
    const bool supplementary = number >= kSupplementaryBase && number < supplementaryEnd;
    const std::optional<char32_t> expected =
        supplementary ? std::optional<char32_t>(kSupplementaryFirst + (number - kSupplementaryBase))
                      : std::nullopt;
    if (c != expected) {
      throw LayoutBroken(HexBytes(code) + (supplementary ? " is not at its supplementary place"
                                                         : " decodes outside the known areas"));
    }
  }
}

void ReadBmpEncodings(Codec& codec, Tables& tables) {
  for (char32_t c = 0x80; c < kSupplementaryFirst; ++c) {
    if (IsSurrogate(c)) continue;
    const std::optional<Bytes> stored = codec.StoredForm(c);
    if (!stored) continue;
    if (IsTwoByteCode(*stored)) {
      tables.codeOfCharacter[c] = TwoByteValue(*stored);
    } else if (IsFourByteCode(*stored) && FourByteNumber(*stored) < kBmpFourByteCodes) {
      tables.codeOfCharacter[c] = LoadBe32(std::span<const std::uint8_t, 4>(stored->data(), 4));
    } else {
      throw LayoutBroken("U+" + Hex(c) + " is stored as " + HexBytes(*stored));
    }
  }
}

void ReadSupplementaryEncodings(Codec& codec, Tables& tables) {
  for (char32_t c = kSupplementaryFirst; c <= kLastCodePoint; ++c) {
    const std::optional<Bytes> stored = codec.StoredForm(c);
    if (stored && IsTwoByteCode(*stored)) {
      tables.supplementaryTwoByte.push_back({c, TwoByteValue(*stored)});
    } else if (!stored || *stored != FourByteCode(kSupplementaryBase + (c - kSupplementaryFirst))) {
      throw LayoutBroken("U+" + Hex(c) + " is not stored at its supplementary place");
    }
  }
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

// The tables as the body of gb18030_tables.cpp's namespace: definitions only. The encoding is
// not written: it is the decoding's inverse, and the check compares it with iconv's too.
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

// Writes beside the target and renames, so a failed run never leaves a partial table behind.
bool WriteFile(const std::string& path, const std::string& content) {
  const std::string partial = path + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file.flush()) return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

std::string CharacterName(char32_t c) {
  return c == 0 ? "nothing" : "U+" + Hex(c);
}

// A stored code as its bytes: two-byte codes below 0x10000, four-byte ones above.
std::string CodeName(std::uint32_t code) {
  return code == 0 ? "nothing" : Hex(code, code > 0xFFFF ? 8 : 4);
}

// The differences between what this iconv holds and what Veyla carries, one line each.
class Differences {
 public:
  void Reads(const std::string& code, char32_t carried, char32_t host) {
    if (carried != host) {
      lines_.push_back("reads " + code + ": Veyla " + CharacterName(carried) + ", iconv " +
                       CharacterName(host));
    }
  }
  void Stores(char32_t c, std::uint32_t carried, std::uint32_t host) {
    if (carried != host) {
      lines_.push_back("stores " + CharacterName(c) + ": Veyla " + CodeName(carried) +
                       ", iconv " + CodeName(host));
    }
  }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// The code that `codes` store the supplementary code point `c` in: its two-byte code when they
// list one, else its four-byte place.
std::uint32_t SupplementaryCode(std::span<const SupplementaryTwoByte> codes, char32_t c) {
  for (const SupplementaryTwoByte& s : codes) {
    if (s.codePoint == c) return s.code;
  }
  const Bytes place = FourByteCode(kSupplementaryBase + (c - kSupplementaryFirst));
  return LoadBe32(std::span<const std::uint8_t, 4>(place.data(), 4));
}

Differences Compare(const Tables& host) {
  Differences found;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const Bytes code{static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)};
      const std::size_t cell = TwoByteCell(code[0], code[1]);
      found.Reads(HexBytes(code), kCharacterOfTwoByte[cell], host.characterOfTwoByte[cell]);
    }
  }
  for (std::uint32_t number = 0; number < kBmpFourByteCodes; ++number) {
    found.Reads(HexBytes(FourByteCode(number)), CharacterOfBmpFourByte(number),
                host.characterOfBmpFourByte[number]);
  }
  for (char32_t c = 0x80; c < kSupplementaryFirst; ++c) {
    found.Stores(c, CodeOfCharacter(static_cast<char16_t>(c)), host.codeOfCharacter[c]);
  }
  for (char32_t c = kSupplementaryFirst; c <= kLastCodePoint; ++c) {
    found.Stores(c, SupplementaryCode(kSupplementaryTwoByteCodes, c),
                 SupplementaryCode(host.supplementaryTwoByte, c));
  }
  return found;
}

Tables ReadHostTables() {
  Codec codec;
  Tables tables;
  CheckAscii(codec);
  ReadTwoByteCodes(codec, tables);
  ReadFourByteCodes(codec, tables);
  ReadBmpEncodings(codec, tables);
  ReadSupplementaryEncodings(codec, tables);
  return tables;
}

// What ctest counts as a skipped test: the committed tables stay the truth whatever the host's
// iconv holds, so a host that differs is reported, not failed.
constexpr int kDiffers = 77;

int Check() {
  const Differences found = Compare(ReadHostTables());
  if (found.Lines().empty()) {
    std::printf("This iconv agrees with Veyla's GB18030-2022 tables in every code.\n");
    return 0;
  }
  std::printf("This iconv differs from Veyla's GB18030-2022 tables in %zu place(s); Veyla "
              "keeps its tables:\n",
              found.Lines().size());
  for (const std::string& line : found.Lines()) std::printf("  %s\n", line.c_str());
  return kDiffers;
}

int Write(const char* path) {
  if (!WriteFile(path, Source(ReadHostTables()))) {
    std::perror(path);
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
