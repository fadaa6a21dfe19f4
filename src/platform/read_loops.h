#pragma once
// The loops that turn the system's single reads and writes into whole requests, written once
// for every system and every kind of handle (files, pipes, terminals, standard streams).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "common/byte_string.h"
#include "common/error.h"
#include "platform/native_handle.h"

namespace veyla::platform {

// One read into the buffer: the count read, 0 at the end.
using ReadSomeFn = std::function<Result<std::size_t>(std::span<std::uint8_t>)>;

// Reads of `handle` at its position.
ReadSomeFn ReadsOf(NativeHandle handle);

// Reads until `buffer` is full or the end is reached; the number of bytes read.
Result<std::size_t> ReadFully(const ReadSomeFn& read, std::span<std::uint8_t> buffer);

// Reads up to `limit` bytes, until the end. `expected` (what the source is believed to hold,
// 0 when unknown) sizes the first allocation; beyond it the buffer grows geometrically. The
// end is met once: after a read that comes back short nothing more is asked for, so a
// terminal's one end of input (Ctrl-D) ends it. Running out of memory fails with ENOMEM.
Result<ByteString> ReadUpTo(const ReadSomeFn& read, std::size_t limit, std::size_t expected);

// ReadUpTo for a caller that must not take more than `limit` bytes: more is refused with
// ErrorKind::FileTooLarge (operation "read"), at once when `expected` already exceeds the
// limit, otherwise as soon as the source gives one byte more.
Result<ByteString> ReadAtMost(const ReadSomeFn& read, std::size_t limit, std::size_t expected);

// What `handle` gives from its position to its end, refused as ReadAtMost refuses more than
// `limit` bytes: a regular file by its size before anything is read. A folder is refused
// (ErrorKind::NotRegularFile).
Result<ByteString> ReadToEndAtMost(NativeHandle handle, std::size_t limit);

// A buffer that a stream's pieces are read into one after another. Its bytes are not set
// (each piece fills what it uses), and a large one is placed so that the system can back it
// with huge pages: its first touch costs a few page faults, not one for every 4 KiB.
// Gives back what PieceBuffer takes, with the alignment it was taken with.
struct AlignedRelease {
  std::align_val_t alignment{1};
  void operator()(std::uint8_t* data) const { ::operator delete(data, alignment); }
};

class PieceBuffer {
 public:
  PieceBuffer() = default;
  // Throws std::bad_alloc when the memory is not to be had.
  explicit PieceBuffer(std::size_t size);

  std::span<std::uint8_t> Bytes() const { return {data_.get(), size_}; }
  std::size_t Size() const { return size_; }

 private:
  std::unique_ptr<std::uint8_t[], AlignedRelease> data_;
  std::size_t size_ = 0;
};

// Writes every byte of `bytes` at the handle's position; a failure names `operation`.
Result<void> WriteAll(NativeHandle handle, std::span<const std::uint8_t> bytes,
                      const char* operation);

// The bytes of `text`, for writing it.
std::span<const std::uint8_t> BytesOf(std::string_view text);

}  // namespace veyla::platform
