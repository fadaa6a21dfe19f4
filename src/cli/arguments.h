#pragma once
// The command line of veyla-cli, turned into what a command needs. Parsing only: nothing is
// opened or read here.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace veyla::cli {

enum class Command { Check, Hide, Read, List, Repair, Strip, Help, Version };

// Where the message to hide comes from.
enum class MessageSource {
  StandardInput,  // UTF-8 text on standard input (no message option)
  Text,           // --message TEXT (UTF-8)
  TextFile,       // --message-file PATH (UTF-8)
  DataFile,       // --data-file PATH, "-" for standard input: bytes hidden exactly
};

// Where the password comes from.
enum class PasswordSource {
  Environment,  // no option: VEYLA_PASSWORD when set, else none
  Text,         // --password TEXT
  File,         // --password-file PATH
  Terminal,     // --ask-password
};

// How check writes its results.
enum class CheckOutput {
  Lines,  // "FILE: words" and a line break
  Null,   // FILE, NUL, words, NUL (--null)
  Json,   // one JSON object per line (--json)
};

struct Options {
  Command command = Command::Help;
  std::vector<std::string> files;
  MessageSource messageSource = MessageSource::StandardInput;
  std::string message;  // the text or the path, by messageSource
  PasswordSource passwordSource = PasswordSource::Environment;
  std::string password;  // the text or the path, by passwordSource
  bool raw = false;
  bool force = false;      // hide: also into a motion photo
  bool allBlocks = false;  // strip: every block, not only the newest
  // check
  bool recursive = false;    // -r: folders among the FILEs are walked
  bool followLinks = false;  // --follow: links met in the walk are followed
  bool allFiles = false;     // --all-files: every regular file, not only .jpg and .jpeg
  CheckOutput checkOutput = CheckOutput::Lines;
};

// `arguments` excludes the program name. --help (-h) and --version, wherever they stand before
// "--" except as the value of an option, win over everything else on the line, mistakes
// included; the first of them given wins. A command line that asks for anything else the tool
// does not do fails with ErrorKind::Usage, the complaint in the error's detail: also one that
// takes both the message and the password from standard input.
Result<Options> ParseArguments(std::span<const std::string_view> arguments);

}  // namespace veyla::cli
