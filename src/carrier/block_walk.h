#pragma once
// The blocks of a carrier file, newest first: each trailer gives its block's size, so walking
// back from the end finds every block in front of the last one, down to the bytes that are not
// a block (the picture's own).

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "carrier/byte_source.h"
#include "carrier/hidden_block.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::carrier {

struct BlockPlace {
  std::uint64_t offset = 0;  // the block's first byte (its ciphertext's)
  Trailer trailer;           // its flag and ciphertext length
};

// Why a walk stopped.
enum class WalkStop {
  StartOfFile,   // every byte from the start of the file belongs to a block
  NoTrailer,     // the bytes in front do not end in a trailer: the picture's own bytes
  LengthMisfit,  // they end in a trailer whose length is negative or reaches before the start
};

// The reads of an open file as a ByteSource. The file must outlive it.
inline ByteSource FileReads(platform::File& file) {
  return [&file](std::uint64_t offset, std::span<std::uint8_t> into) {
    return file.ReadAt(offset, into);
  };
}

class BlockWalk {
 public:
  // A walk over the file `read` reads from `end`: its size, or where a torn tail begins.
  BlockWalk(ByteSource read, std::uint64_t end) : read_(std::move(read)), end_(end) {}

  // The next block towards the start; none once the walk has stopped. Trailers are read a
  // window of up to kWindow bytes at a time, so a run of small blocks costs one read per window
  // rather than one per block.
  Result<std::optional<BlockPlace>> Next();

  // Where the walk stopped: the offset in front of which no block ends, and why. Meaningful
  // once Next() has given none.
  std::uint64_t StopOffset() const { return end_; }
  WalkStop Stop() const { return stop_; }

 private:
  static constexpr std::size_t kWindow = 4096;

  // Whether the window holds the trailer that ends at `end_`.
  bool WindowHoldsTrailer() const {
    return windowFrom_ + kTrailerSize <= end_ && end_ <= windowFrom_ + window_.size();
  }

  ByteSource read_;
  std::uint64_t end_;
  ByteString window_;  // the bytes from windowFrom_ on
  std::uint64_t windowFrom_ = 0;
  WalkStop stop_ = WalkStop::StartOfFile;
  bool stopped_ = false;
};

}  // namespace veyla::carrier
