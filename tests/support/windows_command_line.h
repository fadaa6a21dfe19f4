#pragma once
// Command lines and text for starting programs from Windows tests. Windows hands a program one
// UTF-16 command line, which the program splits into its arguments; these helpers quote each
// argument so that the split gives it back exactly.

#include <string>
#include <string_view>
#include <vector>

namespace veyla::testing {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// `program` and `arguments` (UTF-8) as one command line, each part quoted as the system's
// splitting rules (CommandLineToArgvW, the C runtime's) undo.
std::wstring WindowsCommandLine(const std::string& program,
                                const std::vector<std::string>& arguments);

// The path (UTF-8) of the program `fileName` in the folder of the running test program: the
// build puts all programs in one folder.
std::string ProgramBesideThisOne(std::string_view fileName);

}  // namespace veyla::testing
