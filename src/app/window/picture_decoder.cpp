/*
 * Chooses a decoder by the file's first bytes, never its name. FileChunks reads the file and its
 * Front() is tested for JPEG first, then against kOtherFormats; the same chunks object goes on to
 * the chosen decoder. JPEG goes to DecodeJpegForArea; the other formats go through ChunkDevice to
 * Qt's readers and are scaled by ScaledForArea. Anything else gives nullopt.
 */
#include "app/window/picture_decoder.h"

#include <QIODevice>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/window/file_chunks.h"
#include "app/window/jpeg_decoder.h"

namespace veyla::window {
namespace {

// The formats besides JPEG, by the bytes a file of that format starts with.
struct Signature {
  std::string_view magic;
  const char* qtFormat;
};
constexpr std::array<Signature, 4> kOtherFormats{{
    {"\x89PNG\r\n\x1a\n", "png"},
    {"GIF87a", "gif"},
    {"GIF89a", "gif"},
    {"BM", "bmp"},
}};

// The first match in table order wins, and a front shorter than a signature cannot match it; each
// char is compared as unsigned, so a byte above 127 matches its value.
const char* QtFormatOf(std::span<const std::uint8_t> front) {
  for (const Signature& signature : kOtherFormats) {
    if (front.size() >= signature.magic.size() &&
        std::equal(signature.magic.begin(), signature.magic.end(), front.begin(),
                   [](char expected, std::uint8_t actual) {
                     return static_cast<std::uint8_t>(expected) == actual;
                   })) {
      return signature.qtFormat;
    }
  }
  return nullptr;
}

// A read-only, sequential device over the file's chunks, for Qt's image readers.
class ChunkDevice : public QIODevice {
 public:
  explicit ChunkDevice(FileChunks& chunks) : chunks_(chunks) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }

 protected:
  // Copies across chunk boundaries, keeping any unused rest of a chunk for the next call; an empty
  // chunk means the end and returns the count so far.
  qint64 readData(char* data, qint64 maxSize) override {
    qint64 copied = 0;
    while (copied < maxSize) {
      if (pending_.empty()) {
        pending_ = chunks_.Next();
        if (pending_.empty()) {
          break;
        }
      }
      const auto count =
          std::min<std::size_t>(pending_.size(), static_cast<std::size_t>(maxSize - copied));
      std::memcpy(data + copied, pending_.data(), count);
      pending_ = pending_.subspan(count);
      copied += static_cast<qint64>(count);
    }
    return copied;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  FileChunks& chunks_;
  std::span<const std::uint8_t> pending_;
};

std::optional<DecodedPicture> DecodeWithQt(FileChunks& chunks, const char* format, int areaWidth,
                                           int areaHeight, double devicePixelRatio) {
  ChunkDevice device(chunks);
  QImageReader reader(&device, format);
  QImage full = reader.read();
  // A read that stopped because the file failed gives nullopt, even when Qt made an image from the
  // bytes it got.
  if (full.isNull() || chunks.Failed()) {
    return std::nullopt;
  }
  // The original size is taken before scaling, and Qt's image counts as upright, so no turn is
  // applied.
  const PixelSize original{full.width(), full.height()};
  return ScaledForArea(std::move(full), original, {areaWidth, areaHeight}, Orientation::Upright,
                       devicePixelRatio);
}

}  // namespace

std::optional<DecodedPicture> DecodePictureForArea(platform::File& file, int areaWidth,
                                                   int areaHeight, double devicePixelRatio) {
  FileChunks chunks(file);
  const auto front = chunks.Front();
  if (LooksLikeJpeg(front)) {
    return DecodeJpegForArea(chunks, areaWidth, areaHeight, JpegScaling::SmallestNotBelowDrawnSize,
                             nullptr, devicePixelRatio);
  }
  // A format that is not JPEG and has no signature in the table falls through to nullopt.
  if (const char* format = QtFormatOf(front)) {
    return DecodeWithQt(chunks, format, areaWidth, areaHeight, devicePixelRatio);
  }
  return std::nullopt;
}

}  // namespace veyla::window
