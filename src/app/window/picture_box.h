#pragma once
// The picture box (图片框2): framed, filled with the window's background colour, showing one
// picture fitted into its inner area (picture/picture_fit.h). It starts empty.

#include <QImage>
#include <QSize>
#include <QWidget>
#include <filesystem>
#include <optional>

#include "platform/file.h"

namespace veyla::window {

// The picture as Qt draws it: the picture room's pixels (picture/picture_decoder.h) turned
// into a QImage, and Qt's own readers for the formats besides JPEG.
struct ShownPicture {
  QImage image;           // upright, at the drawn size in device pixels
  int originalWidth = 0;  // the picture's own size, upright
  int originalHeight = 0;
};

// The picture `file` holds, made for an inner area of `area` on a screen with
// `devicePixelRatio` device pixels to each of the window's; nullopt for no picture.
std::optional<ShownPicture> DecodeShownPicture(platform::File& file, QSize area,
                                               double devicePixelRatio = 1.0);

class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent);

  // Drops the picture shown, then shows the one held in `file`. A file that cannot be opened
  // (missing, not a regular file, the empty path) or holds no picture it recognises leaves the
  // box empty.
  void ShowPictureFile(const std::filesystem::path& file);

  bool HasPicture() const { return picture_.has_value(); }
  // The picture as drawn (at its drawn size in device pixels); null without one.
  QImage Picture() const;
  // The area inside the border, in the box's coordinates.
  QRect InnerArea() const;
  // Where the picture is drawn, in the box's coordinates; empty without one.
  QRect PictureArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<ShownPicture> picture_;
};

}  // namespace veyla::window
