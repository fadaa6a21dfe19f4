#pragma once
// What check says about one file, in each of its output forms.

#include <string>
#include <string_view>

#include "app/commands/carrier_reading.h"
#include "cli/arguments.h"

namespace veyla::cli {

// The record for the file at `path`, with its end:
//   Lines: "PATH: message, password set" (or "message, no password", "no message", the
//          torn-tail words), for a motion photo ", motion photo (...)" saying what its video
//          needs, for a stray end (CarrierFinding::strayEnd) ", but the file does not end as
//          its picture does (...)", and "\n";
//   Null:  PATH "\0" the same words "\0", so that `xargs -0 -n 2` gets path and words as pairs;
//   Json:  {"version":1,"path":P,"state":S,"password":B,"length":N,"motionPhoto":M,"strayEnd":E} and
//          "\n", S one of "message", "none" and "torn"; password (a flag other than 0) and
//          length (the ciphertext length as the trailer holds it) are null unless S is
//          "message"; E is strayEnd, false unless S is "none".
// The version of the JSON record's fields, raised when one changes its meaning or goes away
// (a field added keeps it).
inline constexpr int kJsonVersion = 1;

std::string CheckRecord(std::string_view path, const app::CarrierFinding& finding,
                        CheckOutput output);

// `bytes` as a quoted JSON string. UTF-8 is kept as it is; a byte that is not part of valid
// UTF-8 becomes \udcXX (XX the byte), as Python's "surrogateescape" writes it, so every byte
// of a file name can be recovered and no two names give the same string.
std::string JsonString(std::string_view bytes);

}  // namespace veyla::cli
