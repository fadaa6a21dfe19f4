#include "cli/check_record.h"

#include <array>
#include <cstdint>

#include "cli/carrier_access.h"
#include "text/utf8.h"

namespace veyla::cli {

namespace {

// Added to "no message" for a JPEG that does not end as one (CarrierFinding::strayEnd).
constexpr std::string_view kStrayEnd =
    ", but the file does not end as its picture does (a hide cut short where no record could "
    "be kept leaves such an end; so do other programs' data and a cut picture)";

std::string_view StateWords(const app::CarrierFinding& finding) {
  switch (finding.state) {
    case app::CarrierState::Message:
      // Only the flag's being 0 or not matters: any nonzero flag reads as a password set.
      return finding.trailer.passwordFlag != 0 ? "message, password set" : "message, no password";
    case app::CarrierState::NoMessage:
      return "no message";
    case app::CarrierState::TornTail:
      return kTornTail;
  }
  // Reached only for a state value outside the three listed; the words are then empty.
  return {};
}

// What is added for a motion photo: whether its video plays now, and what brings it back.
std::string_view MotionPhotoNote(const app::CarrierFinding& finding) {
  // Nothing is added for a picture that is not a motion photo, whatever its state.
  if (!finding.motionPhoto) return {};
  switch (finding.state) {
    case app::CarrierState::TornTail:
      return ", motion photo (its video plays again after veyla-cli repair and veyla-cli strip "
             "--all)";
    case app::CarrierState::Message:
      return ", motion photo (its video plays again after veyla-cli strip --all)";
    case app::CarrierState::NoMessage:
      return ", motion photo (hide would break its video)";
  }
  return {};
}

// Example: a motion photo with no message and a stray end gives "no message, motion photo (hide
// would break its video), but the file does not end as its picture does (...)".
std::string Words(const app::CarrierFinding& finding) {
  std::string words(StateWords(finding));
  words += MotionPhotoNote(finding);
  if (finding.strayEnd) words += kStrayEnd;
  return words;
}

std::string_view JsonState(app::CarrierState state) {
  switch (state) {
    case app::CarrierState::Message:
      return "message";
    case app::CarrierState::NoMessage:
      return "none";
    case app::CarrierState::TornTail:
      return "torn";
  }
  return {};
}

// "\u00XX" or "\udcXX" style: a backslash, "u", then four hexadecimal digits.
void AppendUnicodeEscape(std::string& out, unsigned codeUnit) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "\\u";
  // Four digits from the highest nibble down: 0xDCFF gives "dcff" and 0x1F gives "001f".
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(codeUnit >> shift) & 0xFu];
}

// The short escape JSON has for an ASCII character; none for the rest.
std::string_view ShortEscape(char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return {};
  }
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size();) {
    const text::utf8::Decoded one = text::utf8::DecodeOne(data + i, bytes.size() - i);
    if (!one.valid) {
      AppendUnicodeEscape(out, 0xDC00u | data[i]);
      ++i;
    } else if (one.length == 1) {
      const std::string_view escape = ShortEscape(bytes[i]);
      if (!escape.empty()) {
        out += escape;
      } else if (data[i] < 0x20) {
        AppendUnicodeEscape(out, data[i]);
      } else {
        out += bytes[i];
      }
      ++i;
    } else {
      // A valid sequence longer than one byte is copied unchanged, so non-ASCII names stay
      // readable in the output.
      out.append(bytes.substr(i, one.length));
      i += one.length;
    }
  }
  out += '"';
  return out;
}

std::string CheckRecord(std::string_view path, const app::CarrierFinding& finding,
                        CheckOutput output) {
  switch (output) {
    case CheckOutput::Lines:
      return std::string(path) + ": " + Words(finding) + '\n';
    case CheckOutput::Null:
      return std::string(path) + '\0' + Words(finding) + '\0';
    case CheckOutput::Json: {
      // Password and length mean something only for a message; for "none" and "torn" both fields
      // are written as null.
      const bool message = finding.state == app::CarrierState::Message;
      std::string record = R"({"version":)" + std::to_string(kJsonVersion) + R"(,"path":)";
      record += JsonString(path);
      record += R"(,"state":")";
      record += JsonState(finding.state);
      record += R"(","password":)";
      record += message ? (finding.trailer.passwordFlag != 0 ? "true" : "false") : "null";
      record += R"(,"length":)";
      record += message ? std::to_string(finding.trailer.cipherLength) : "null";
      record += R"(,"motionPhoto":)";
      record += finding.motionPhoto ? "true" : "false";
      record += R"(,"strayEnd":)";
      record += finding.strayEnd ? "true" : "false";
      record += "}\n";
      return record;
    }
  }
  return {};
}

}  // namespace veyla::cli
