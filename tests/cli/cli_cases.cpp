/*
 * Helpers shared by the command-line cases. They build message bytes, turn "@name" arguments into
 * scratch-folder paths, predict the notice a hide prints when its file can keep no note, and find
 * lines too wide for 80 columns. ExpectHideFails ties several together: it resolves a failure's
 * arguments, runs hide, and checks the status and the one-line complaint.
 */
#include "cli_cases.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file.h"
#include "text/encoding.h"

namespace veyla::testing {

std::string AsString(const ByteString& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

ByteString Data(std::size_t size) {
  ByteString data(size);
  // Bytes vary with position, and i / 977 keeps them from repeating every 256: byte 1 is 131, and
  // byte 2 is 262 mod 256 = 6.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 131 + i / 977);
  return data;
}

ByteString Stored(std::string_view utf8) {
  return BytesFromText(text::Gb18030FromUtf8(utf8));
}

std::vector<std::string> Resolve(const ScratchDir& dir, std::vector<std::string> args) {
  for (auto& a : args) {
    // An argument "@x.jpg" becomes x.jpg inside the scratch folder; other arguments pass
    // unchanged.
    if (a.starts_with("@")) a = (dir / a.substr(1)).string();
  }
  return args;
}

std::string NoRecordNotice(const std::filesystem::path& carrier) {
  auto file = platform::File::OpenForReading(carrier);
  if (!file) return {};
  auto probe = file.value().ReadNote("veyla.probe");
  // The notice is expected only when reading a note fails with ENOTSUP; a found note, any other
  // error, or a file that cannot be opened means no notice.
  if (probe || probe.error().sysErrno != ENOTSUP) return {};
  return "veyla-cli: " + carrier.string() +
         ": notice: no record of this hide can be kept with the file (its file system or its "
         "attributes refuse one); if this hide is cut short its partial block cannot be "
         "recognised\n";
}

std::string WidestLine(std::string_view text) {
  std::size_t start = 0;
  // Only lines ending in a line break are measured; text after the last one is not.
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    const std::string_view line = text.substr(start, end - start);
    std::size_t columns = 0;
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      // Continuation bytes add no column, so each UTF-8 character counts once.
      if ((byte & 0xC0) == 0x80) continue;
      // Every CJK character and full-width sign is written in three bytes, led by E1 to EF.
      columns += byte >= 0xE1 && byte <= 0xEF ? 2 : 1;
    }
    // The first line over 80 columns is returned, otherwise the empty string.
    if (columns > 80) return std::string(line);
  }
  return {};
}

void ExpectHideFails(const ScratchDir& dir, const std::filesystem::path& carrier,
                     const HideFailure& failure) {
  std::vector<std::string> args = {"hide", carrier.string()};
  for (const auto& a : Resolve(dir, failure.args)) args.push_back(a);
  const CliRun run = RunCli(args, failure.run);
  EXPECT_EQ(run.status, failure.status) << run.err;
  // One line; a complaint about the command line is followed by hide's usage and where its
  // help is.
  std::string said = run.err;
  const std::string usage = "usage: veyla-cli hide FILE [OPTION]...\nsee 'veyla-cli help hide'\n";
  if (said.ends_with(usage)) said.resize(said.size() - usage.size());
  EXPECT_EQ(said.find('\n'), said.size() - 1) << run.err;
  EXPECT_NE(said.find(failure.says), std::string::npos) << run.err;
}

}  // namespace veyla::testing
