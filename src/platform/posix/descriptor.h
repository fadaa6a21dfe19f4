#pragma once
// Loops over the system's open, read and write calls, shared by the file, standard-stream and
// terminal modules of the POSIX platform layer. Interrupted calls are repeated; a short count
// is followed by another call until the request is met, the end is reached or the system
// reports an error.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/byte_string.h"
#include "common/error.h"
#include "platform/posix/unique_descriptor.h"

namespace veyla::platform::posix {

// Opens `path` with `flags` (O_CLOEXEC is always added); a failure names `operation`.
Result<UniqueDescriptor> OpenDescriptor(const char* path, int flags, const std::string& operation);

// Reads until `buffer` is full or the end is reached; the number of bytes read.
Result<std::size_t> ReadFully(int fd, std::span<std::uint8_t> buffer);

// ReadFully from `offset` on, leaving the descriptor's position where it was.
Result<std::size_t> ReadFullyAt(int fd, std::uint64_t offset, std::span<std::uint8_t> buffer);

// Reads up to `limit` bytes, until the end. `expected` (what the descriptor is believed to
// hold, 0 when unknown) sizes the first allocation; beyond it the buffer grows geometrically.
Result<ByteString> ReadUpTo(int fd, std::size_t limit, std::size_t expected);

// ReadUpTo for a caller that must not take more than `limit` bytes: more is refused with
// ErrorKind::FileTooLarge (operation "read"), at once when `expected` already exceeds the
// limit, otherwise as soon as the descriptor gives one byte more.
Result<ByteString> ReadAtMost(int fd, std::size_t limit, std::size_t expected);

// Writes every byte of `bytes`.
Result<void> WriteAll(int fd, std::span<const std::byte> bytes, const std::string& operation);

}  // namespace veyla::platform::posix
