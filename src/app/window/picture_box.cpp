/*
 * Shows one picture file in a framed box. ShowPictureFile opens the file, and DecodeShownPicture
 * decodes it through picture::DecodePictureFile, sized for the inner area and the screen's
 * density, with ReadWithQt passed in as the reader built on Qt's image readers. The result is kept
 * in picture_ as a QImage, and paintEvent fills the inner area, draws the image into the rectangle
 * FitPicture gives and paints the border last.
 */
#include "app/window/picture_box.h"

#include <QIODevice>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <span>

#include "app/window/controls.h"
#include "picture/picture_decoder.h"
#include "picture/picture_fit.h"

namespace veyla::window {
namespace {

// A read-only, sequential device over the file's chunks, for Qt's image readers.
class ChunkDevice : public QIODevice {
 public:
  // Opens itself read-only on construction, so QImageReader can read from it at once.
  explicit ChunkDevice(picture::FileChunks& chunks) : chunks_(chunks) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }

 protected:
  // Fills up to maxSize bytes across chunk boundaries: bytes left from the last chunk go first,
  // then Next() is asked for more, and an empty chunk ends the read with the count so far. E.g.
  // chunks of 3 and 5 bytes with maxSize 6 copy 3, then 3, leaving 2 pending.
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
  // Writing is refused with -1, QIODevice's error value.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  picture::FileChunks& chunks_;
  std::span<const std::uint8_t> pending_;
};

// Four bytes to each pixel, which is what the width × 4 row copies below rely on.
constexpr QImage::Format kPixelsFormat = QImage::Format_ARGB32_Premultiplied;

std::optional<picture::Pixels> ReadWithQt(picture::FileChunks& chunks, const char* format) {
  ChunkDevice device(chunks);
  QImageReader reader(&device, format);
  // convertToFormat keeps a failed read null, so an unreadable file ends as nullopt; the loop
  // copies rows only while pixels holds a value.
  const QImage image = reader.read().convertToFormat(kPixelsFormat);
  std::optional<picture::Pixels> pixels =
      image.isNull() ? std::nullopt : picture::Pixels::Blank(image.width(), image.height());
  for (int y = 0; pixels && y < image.height(); ++y) {
    std::memcpy(pixels->Row(y), image.constScanLine(y), std::size_t(image.width()) * 4);
  }
  return pixels;
}

// An image QImage could not allocate is null, skips the copy and is returned null, which
// DecodeShownPicture turns into nullopt.
QImage ImageOf(const picture::Pixels& pixels) {
  QImage image(pixels.Width(), pixels.Height(), kPixelsFormat);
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
  // So every ShownPicture that is returned has a non-null image.
  if (shown.image.isNull()) {
    return std::nullopt;
  }
  return shown;
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::ShowPictureFile(const std::filesystem::path& file) {
  // The old picture goes first, so a failed open or decode leaves the box empty; update() repaints
  // either way.
  picture_.reset();
  auto opened = platform::File::OpenForReading(file);
  if (opened.ok()) {
    picture_ = DecodeShownPicture(opened.value(), InnerArea().size(), devicePixelRatioF());
  }
  update();
}

QImage PictureBox::Picture() const {
  return picture_ ? picture_->image : QImage();
}

QRect PictureBox::InnerArea() const {
  return InsideFramedBorder(rect());
}

QRect PictureBox::PictureArea() const {
  if (!picture_) {
    return {};
  }
  const QRect inner = InnerArea();
  // Fitted by the picture's original size rather than the decoded image's, then moved from the
  // inner area's origin into the box's coordinates.
  const picture::PictureRect fitted = picture::FitPicture(
      inner.width(), inner.height(), picture_->originalWidth, picture_->originalHeight);
  return {inner.x() + fitted.x, inner.y() + fitted.y, fitted.width, fitted.height};
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inner = InnerArea();
  painter.fillRect(inner, palette().color(QPalette::Window));
  const QRect area = PictureArea();
  if (!area.isEmpty()) {
    // The image has the area's size in device pixels, so this draws it pixel for pixel; only a
    // picture smaller than that (a small one on a high-density screen) is enlarged here.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(area), picture_->image);
  }
  // The border is painted last so it lies over both the background and the picture.
  PaintFramedBorder(painter, rect(), palette());
}

}  // namespace veyla::window
