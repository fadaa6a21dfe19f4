#pragma once
// Whole-file reads and writes that go around the code under test. Every call is checked: a
// file that cannot be read or written in full throws, which fails the test that asked (and
// ends a child with a failing exit code).

#include <filesystem>
#include <string_view>

#include "common/byte_string.h"

namespace veyla::testing {

// The bytes of a text, as written.
ByteString Bytes(std::string_view text);

ByteString ReadFileBytes(const std::filesystem::path& path);

// Creates or truncates the file (mode 0644 when created) and writes every byte.
void WriteFileBytes(const std::filesystem::path& path, const ByteString& bytes);

}  // namespace veyla::testing
