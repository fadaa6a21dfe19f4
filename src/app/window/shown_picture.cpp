/*
 * Decodes a picture file for the picture box. picture::DecodePictureFile does the decoding and
 * calls back into ReadWithQt for the readers it hands to Qt. ReadWithQt reads the file through
 * ChunkDevice, a sequential QIODevice fed by the file's chunks. Both directions use one 32-bit
 * premultiplied ARGB layout, so ReadWithQt and ImageOf copy rows with memcpy and no pixel
 * conversion. The decoded pixels end up as a QImage paired with the picture's original size.
 */
#include "app/window/shown_picture.h"

#include <QIODevice>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <span>

#include "picture/picture_decoder.h"

namespace veyla::window {
namespace {

// A read-only, sequential device over the file's chunks, for Qt's image readers.
class ChunkDevice : public QIODevice {
 public:
  explicit ChunkDevice(picture::FileChunks& chunks) : chunks_(chunks) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    qint64 copied = 0;
    while (copied < maxSize) {
      if (pending_.empty()) {
        // An empty chunk from Next() ends the input: the read returns what it has copied so far,
        // which is zero at the end of the file.
        pending_ = chunks_.Next();
        if (pending_.empty()) {
          break;
        }
      }
      const auto count =
          std::min<std::size_t>(pending_.size(), static_cast<std::size_t>(maxSize - copied));
      std::memcpy(data + copied, pending_.data(), count);
      // Whatever does not fit stays pending for the next read. For example, a 100-byte chunk with
      // maxSize 64 copies 64 bytes and keeps 36.
      pending_ = pending_.subspan(count);
      copied += static_cast<qint64>(count);
    }
    return copied;
  }
  // Writing always fails, because the device is opened read-only.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  picture::FileChunks& chunks_;
  std::span<const std::uint8_t> pending_;
};

constexpr QImage::Format kPixelsFormat = QImage::Format_ARGB32_Premultiplied;

std::optional<picture::Pixels> ReadWithQt(picture::FileChunks& chunks, const char* format) {
  ChunkDevice device(chunks);
  QImageReader reader(&device, format);
  // A failed read gives a null QImage, and converting it stays null, which becomes nullopt below.
  const QImage image = reader.read().convertToFormat(kPixelsFormat);
  std::optional<picture::Pixels> pixels =
      image.isNull() ? std::nullopt : picture::Pixels::Blank(image.width(), image.height());
  for (int y = 0; pixels && y < image.height(); ++y) {
    // Each row holds width × 4 bytes, matching the 4-byte pixels of kPixelsFormat, and is copied
    // through QImage's own scan-line pointer.
    std::memcpy(pixels->Row(y), image.constScanLine(y), std::size_t(image.width()) * 4);
  }
  return pixels;
}

QImage ImageOf(const picture::Pixels& pixels) {
  QImage image(pixels.Width(), pixels.Height(), kPixelsFormat);
  // If allocating the QImage fails, the copy is skipped and the null image is returned.
  for (int y = 0; !image.isNull() && y < pixels.Height(); ++y) {
    std::memcpy(image.scanLine(y), pixels.Row(y), std::size_t(pixels.Width()) * 4);
  }
  return image;
}

}  // namespace

std::optional<ShownPicture> DecodeShownPicture(platform::File& file, QSize area,
                                               double devicePixelRatio) {
  const auto decoded =
      picture::DecodePictureFile(file, {area.width(), area.height()}, devicePixelRatio, ReadWithQt);
  if (!decoded) {
    return std::nullopt;
  }
  ShownPicture shown{ImageOf(decoded->image), decoded->originalWidth, decoded->originalHeight};
  // A null image from ImageOf becomes nullopt, the same as a failed decode.
  if (shown.image.isNull()) {
    return std::nullopt;
  }
  return shown;
}

}  // namespace veyla::window
