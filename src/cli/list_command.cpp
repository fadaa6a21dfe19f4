// veyla-cli list: every block of a carrier, newest first.

#include <cstdio>
#include <optional>
#include <string>

#include "app/commands/block_listing.h"
#include "cli/carrier_access.h"
#include "cli/commands.h"
#include "cli/inputs.h"
#include "text/encoding.h"

namespace veyla::cli {

namespace {

// A message on one line of the listing: line breaks, tabs and other control characters (which
// could also steer the terminal) are written as escapes, a backslash as two.
std::string OnOneLine(std::string_view utf8) {
  std::string line;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\t') {
      line += "\\t";
    } else if (c == '\r') {
      line += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      line += escape;
    } else {
      line += c;
    }
  }
  return line;
}

// What follows a block's description when a password was given: its message, or that it does
// not open.
std::string Opening(const app::ListedBlock& block) {
  switch (block.opening) {
    case app::BlockOpening::NotTried:
      return {};
    case app::BlockOpening::NeedsPassword:
      return " (needs a password)";
    case app::BlockOpening::DoesNotOpen:
      return " (the password does not open it)";
    case app::BlockOpening::Opened:
      return ": " + OnOneLine(text::Utf8FromGb18030(block.message));
  }
  return {};
}

std::string Described(const carrier::BlockPlace& block) {
  return "block at " + std::to_string(block.offset) + ", " +
         std::to_string(block.trailer.cipherLength) + " bytes of ciphertext, " +
         (block.trailer.passwordFlag != 0 ? "password set" : "no password");
}

std::string StopLine(const app::BlockListing& listing) {
  const std::string offset = std::to_string(listing.stopOffset);
  switch (listing.stop) {
    case carrier::WalkStop::StartOfFile:
      return "the blocks begin at the start of the file";
    case carrier::WalkStop::NoTrailer:
      return "picture bytes from 0 to " + offset + " (no block ends there)";
    case carrier::WalkStop::LengthMisfit:
      return "not a block from 0 to " + offset + " (its trailer's length does not fit)";
  }
  return {};
}

Result<void> PrintLine(const std::string& path, const std::string& line) {
  return WriteOutput(path + ": " + line + "\n");
}

// The password to open the blocks with; none when no password is given at all.
Result<std::optional<Text>> ListPassword(const Options& options) {
  auto typed = TypedPassword(options, /*confirm=*/false);
  if (!typed) return typed.error();
  const bool given =
      options.passwordSource != PasswordSource::Environment || !typed.value().empty();
  if (!given) return std::optional<Text>();
  return std::optional<Text>(std::move(typed).value());
}

Result<void> List(const std::string& path, const std::optional<Text>& password) {
  auto opened = OpenForReading({.path = path});
  if (!opened) return opened.error();
  const app::BlockListing listing = app::ListBlocks(opened.value(), password);
  if (const carrier::TailReport& tail = listing.tail; tail.state == carrier::TailState::Torn) {
    const std::string line = "torn tail of an interrupted hide at " + std::to_string(tail.from) +
                             ", " + std::to_string(tail.size - tail.from) +
                             " bytes (veyla-cli repair removes it)";
    if (auto printed = PrintLine(path, line); !printed) return printed;
  }
  for (const app::ListedBlock& block : listing.blocks) {
    if (auto printed = PrintLine(path, Described(block.place) + Opening(block)); !printed) {
      return printed;
    }
  }
  if (listing.failure) return Concerning(*listing.failure, path);
  return PrintLine(path, StopLine(listing));
}

}  // namespace

ExitStatus RunList(const Options& options) {
  // Asked before the file is locked, so that typing does not keep a hide elsewhere waiting.
  auto password = ListPassword(options);
  if (!password) return ReportFailure(password.error());
  if (auto listed = List(options.files.front(), password.value()); !listed) {
    return ReportFailure(listed.error());
  }
  return kExitSuccess;
}

}  // namespace veyla::cli
