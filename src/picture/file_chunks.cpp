/*
 * Streams a file through one reused 64 KiB buffer, reading the first chunk at construction; after
 * a short, empty or failed read, every later read returns empty.
 */
#include "picture/file_chunks.h"

#include <utility>

namespace veyla::picture {

FileChunks::FileChunks(platform::File& file) : file_(file), buffer_(kChunkSize) {
  front_ = ReadChunk();
}

std::span<const std::uint8_t> FileChunks::Next() {
  return front_.empty() ? ReadChunk() : std::exchange(front_, {});
}

std::span<const std::uint8_t> FileChunks::ReadChunk() {
  if (ended_) {
    return {};
  }
  auto read = file_.ReadInto(buffer_);
  if (!read.ok()) {
    failed_ = true;
  }
  const std::size_t count = read.value_or(0);
  if (count == 0) {
    ended_ = true;
  }
  // The span aliases buffer_, so it stays valid only until the next read.
  return std::span<const std::uint8_t>(buffer_).first(count);
}

}  // namespace veyla::picture
