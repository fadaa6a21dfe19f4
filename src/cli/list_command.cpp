// veyla-cli list: every block of a carrier, newest first.

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/commands/block_listing.h"
#include "cli/carrier_access.h"
#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/report.h"
#include "cli/translation.h"
#include "text/encoding.h"

namespace veyla::cli {

namespace {

// Appends a message to its line of the listing: line breaks, tabs and other control
// characters (which could also steer the terminal) are written as escapes, a backslash as two.
void AppendOnOneLine(std::string& line, std::string_view utf8) {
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
}

// What follows a block's description when a password was given: the start of its message, or
// that it does not open.
std::string_view Opening(app::BlockOpening opening) {
  switch (opening) {
    case app::BlockOpening::NotTried:
      return "\n";
    case app::BlockOpening::NeedsPassword:
      return Tr(" (needs a password)\n");
    case app::BlockOpening::DoesNotOpen:
      return Tr(" (the password does not open it)\n");
    case app::BlockOpening::Opened:
      return ": ";
  }
  return {};
}

std::string Described(const carrier::BlockPlace& block) {
  return Fill(block.trailer.passwordFlag != 0
                  ? Tr("block at {}, {} bytes of ciphertext, password set")
                  : Tr("block at {}, {} bytes of ciphertext, no password"),
              {std::to_string(block.offset), std::to_string(block.trailer.cipherLength)});
}

std::string StopLine(const app::ListingEnd& listing) {
  const std::string offset = std::to_string(listing.stopOffset);
  switch (listing.stop) {
    case carrier::WalkStop::StartOfFile:
      return Tr("the blocks begin at the start of the file");
    case carrier::WalkStop::NoTrailer:
      return Fill(Tr("picture bytes from 0 to {} (no block ends there)"), {offset});
    case carrier::WalkStop::LengthMisfit:
      return Fill(Tr("not a block from 0 to {} (its trailer's length does not fit)"), {offset});
  }
  return {};
}

Result<void> PrintLine(const std::string& path, const std::string& line) {
  return WriteOutput(path + ": " + line + "\n");
}

// The listing written as the walk goes, a line a block: gathered up to a chunk at a time, and a
// message converted and escaped piece by piece, so that memory stays flat however many blocks
// and however long their messages are.
class ListingOutput final : public app::ListingSink, public app::MessageSink {
 public:
  explicit ListingOutput(const std::string& path) : path_(path) {}

  Result<void> Block(const app::ListedBlock& block) override {
    pending_ += path_ + ": " + Described(block.place);
    pending_ += Opening(block.opening);
    lineOpen_ = block.opening == app::BlockOpening::Opened;
    return Flush(kChunk);
  }
  app::MessageSink& Message() override { return *this; }

  Result<void> Put(std::span<const std::uint8_t> data) override {
    AppendOnOneLine(pending_, converter_.Convert(std::string_view(
                                  reinterpret_cast<const char*>(data.data()), data.size())));
    return Flush(kChunk);
  }
  Result<void> Finish() override {
    AppendOnOneLine(pending_, converter_.Finish());
    pending_ += '\n';
    lineOpen_ = false;
    return Flush(kChunk);
  }

  // Ends the line of a message that a failure cut short, so that it does not run into what
  // comes after.
  void EndLine() {
    if (lineOpen_) pending_ += '\n';
    lineOpen_ = false;
  }

  // Writes what is gathered once it reaches `atLeast` bytes (0: whatever there is).
  Result<void> Flush(std::size_t atLeast) {
    if (pending_.empty() || pending_.size() < atLeast) return {};
    auto written = WriteOutput(pending_);
    pending_.clear();
    return written;
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{64} << 10;

  const std::string& path_;
  std::string pending_;
  bool lineOpen_ = false;  // a message's line has begun and not ended
  text::Utf8FromGb18030Stream converter_;
};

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
  if (const carrier::TailReport& tail = opened.value().tail;
      tail.state == carrier::TailState::Torn) {
    const std::string line =
        Fill(Tr("torn tail of an interrupted hide at {}, {} bytes (veyla-cli repair removes it)"),
             {std::to_string(tail.from), std::to_string(tail.size - tail.from)});
    if (auto printed = PrintLine(path, line); !printed) return printed;
  }
  ListingOutput output(path);
  auto listed = app::ListBlocks(opened.value(), password, output);
  // What was found before a failure goes out ahead of it.
  if (!listed) output.EndLine();
  if (auto flushed = output.Flush(0); !flushed) return flushed;
  if (!listed) {
    if (listed.error().detail == kStandardOutput) return listed.error();
    return Concerning(listed.error(), path);
  }
  return PrintLine(path, StopLine(listed.value()));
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
