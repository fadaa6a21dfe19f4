#pragma once
// The scripts that teach a shell to complete veyla-cli's command lines, written from the
// tool's own tables of commands and options.

#include <string>
#include <string_view>

namespace veyla::cli {

// The script for `shell` (one of kShells): the commands, each command's options, a file for
// an option that takes one, and pictures (.jpg, .jpeg in any case) or folders for FILE.
std::string CompletionScript(std::string_view shell);

}  // namespace veyla::cli
