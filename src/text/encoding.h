#pragma once
// Conversions between the front ends' text (UTF-8) and the stored text (GB18030, see
// common/byte_string.h), by our own converter over the committed GB18030-2022 tables
// (gb18030_tables.h), the same on every platform.
//
// Text a user gives is converted with the checked forms, which refuse what they cannot carry
// over unchanged. The lossy forms are for showing bytes that were stored elsewhere (a revealed
// message, a file of someone else's making) and may not be text at all.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/byte_string.h"
#include "common/error.h"

namespace veyla::text {

// UTF-8 to GB18030. Refuses invalid UTF-8 (ErrorKind::InvalidText) and any character whose
// GB18030 code would not read back as that same character (ErrorKind::Unrepresentable, e.g.
// the private-use U+E78D..U+E796, which GB18030 gives to other characters). The error's
// detail names the offset of the first refused character: "UTF-8 text at byte 7".
Result<Text> EncodeGb18030(std::string_view utf8);

// GB18030 to UTF-8. Refuses bytes that are no GB18030 character, a character cut off by the end
// included (ErrorKind::InvalidText, "GB18030 text at byte 7").
Result<std::string> DecodeGb18030(std::string_view gb18030);

// GB18030 to UTF-8 for display: never fails. Each byte that starts no character becomes U+FFFD
// and decoding goes on with the next byte, so the text around it survives; a character cut off
// by the end becomes one U+FFFD.
std::string Utf8FromGb18030(std::string_view gb18030);

// EncodeGb18030 for text that arrives in pieces: what Convert gives for each piece and Finish
// at the end, put together, is EncodeGb18030 of the whole text, and the first failure is the
// one EncodeGb18030 reports, its offset counted from the start of the whole text. A character
// that a piece's end cuts off waits for the next piece; one the text's end cuts off fails in
// Finish.
class Gb18030FromUtf8Stream {
 public:
  // `reuse` lends its memory to the text given (the one the last piece gave, say), so that a
  // stream of pieces takes its memory once.
  Result<Text> Convert(std::string_view piece, Text reuse = {});
  Result<Text> Finish();

 private:
  std::string waiting_;     // the start of a character cut off by the last piece's end
  std::size_t offset_ = 0;  // where waiting_ begins in the whole text
};

// Utf8FromGb18030 for text that arrives in pieces: what Convert gives for each piece and
// Finish at the end, put together, is Utf8FromGb18030 of the whole text. A character that a
// piece's end cuts off waits for the next piece.
class Utf8FromGb18030Stream {
 public:
  // `reuse` lends its memory to the text given, as Gb18030FromUtf8Stream's does.
  std::string Convert(std::string_view piece, std::string reuse = {});
  std::string Finish();

 private:
  std::string waiting_;  // the start of a character cut off by the last piece's end
};

// UTF-8 to GB18030 that stores U+FFFD for what EncodeGb18030 refuses: for each invalid UTF-8
// run (the longest start of a well-formed character, at least one byte) and each character
// that would not read back. Kept for callers not yet moved to EncodeGb18030; text a user gave
// must not go through it.
Text Gb18030FromUtf8(std::string_view utf8);

}  // namespace veyla::text
