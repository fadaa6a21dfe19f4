#pragma once
// What the veyla-cli tests of every system share: the exit statuses, stored text, arguments
// that name files in the scratch folder, and hides that must fail without touching the
// carrier.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_string.h"
#include "support/cli_runner.h"
#include "support/scratch_dir.h"

namespace veyla::testing {

inline constexpr int kUsage = 1, kFile = 2, kNoMessage = 3, kPasswordNeeded = 4, kDamaged = 5;

// All the bytes as a string, zero bytes included.
std::string AsString(const ByteString& bytes);

// The size of the pieces hide and read go through a message in.
inline constexpr std::size_t kPiece = std::size_t{4} << 20;
// A message of `size` bytes whose bytes differ from piece to piece.
ByteString Data(std::size_t size);

// A UTF-8 text as it is stored: GB18030.
ByteString Stored(std::string_view utf8);

// The arguments with each "@name" turned into the path of `name` in the scratch folder.
std::vector<std::string> Resolve(const ScratchDir& dir, std::vector<std::string> args);

struct HideFailure {
  const char* what;
  std::vector<std::string> args;  // after "hide CARRIER"; "@name" as for Resolve
  CliOptions run;
  int status;
  std::string says = {};  // what the line on standard error holds, where it matters
};

// The first line of `text` wider than 80 columns on a terminal (a CJK character takes two),
// empty when none is.
std::string WidestLine(std::string_view text);

// What a hide says on standard error before it writes to `carrier` when its file system keeps
// no record of the hide (FAT, Wine's view of a Linux folder); empty where it keeps one.
std::string NoRecordNotice(const std::filesystem::path& carrier);

// Runs `hide CARRIER args...` and expects `status` and one line on standard error; the caller
// checks the carrier.
void ExpectHideFails(const ScratchDir& dir, const std::filesystem::path& carrier,
                     const HideFailure& failure);

}  // namespace veyla::testing
