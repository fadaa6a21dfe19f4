#pragma once
// Loops over ReadFile and WriteFile on a handle, shared by the file and standard-stream
// modules of the Windows platform layer. A request larger than one call takes (a DWORD count)
// or answered in part is followed by another call until it is met, the end is reached or the
// system reports an error.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/byte_string.h"
#include "common/error.h"

namespace veyla::platform::windows {

// Reads until `buffer` is full or the end is reached (for a pipe: its writer has closed it);
// the number of bytes read.
Result<std::size_t> ReadFully(HANDLE handle, std::span<std::uint8_t> buffer);

// Reads up to `limit` bytes, until the end. `expected` (what the handle is believed to hold, 0
// when unknown) sizes the first allocation; beyond it the buffer grows geometrically.
Result<ByteString> ReadUpTo(HANDLE handle, std::size_t limit, std::size_t expected);

// ReadUpTo for a caller that must not take more than `limit` bytes: more is refused with
// ErrorKind::FileTooLarge (operation "read"), at once when `expected` already exceeds the
// limit, otherwise as soon as the handle gives one byte more.
Result<ByteString> ReadAtMost(HANDLE handle, std::size_t limit, std::size_t expected);

// Writes every byte of `bytes`; a failure names `operation`.
Result<void> WriteAll(HANDLE handle, std::span<const std::uint8_t> bytes, const char* operation);

}  // namespace veyla::platform::windows
