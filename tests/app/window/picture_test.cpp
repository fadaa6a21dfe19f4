// The picture box: the formats Qt's readers decode, and what the box draws.

#include <QBuffer>
#include <QTest>
#include <filesystem>

#include "app/window/controls.h"
#include "app/window/picture_box.h"
#include "platform/file.h"
#include "support/jpeg_writer.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "window_test_registry.h"

namespace veyla::window::testing {
namespace {

using veyla::testing::DetailedPixel;
using veyla::testing::MakeJpeg;
using veyla::testing::WriteFileBytes;

// The picture box's inner area: 400 × 200 less the framed border.
constexpr int kInnerWidth = 400 - 2 * kFramedBorderWidth;
// Both sizes lose the border on each side, so the box's InnerArea must come out at exactly these.
constexpr int kInnerHeight = 200 - 2 * kFramedBorderWidth;

// Gives nullopt when the file cannot be opened; otherwise decodes against the inner area's size.
std::optional<ShownPicture> Decode(const std::filesystem::path& path) {
  auto file = platform::File::OpenForReading(path);
  if (!file.ok()) return std::nullopt;
  return DecodeShownPicture(file.value(), QSize(kInnerWidth, kInnerHeight));
}

// Compares red, green and blue within the tolerance and ignores alpha; with tolerance 6, (245, 3,
// 0) is near (250, 0, 0).
bool Near(QRgb actual, QRgb expected, int tolerance) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

}  // namespace

class PictureTest : public QObject {
  Q_OBJECT

 private slots:
  // PNG and BMP are encoded in memory from a 40 × 30 blue image, so each row expects that size
  // back; the GIF bytes get an explicit length because they contain zero bytes.
  void otherFormats_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QImage source(40, 30, QImage::Format_RGB32);
    source.fill(qRgb(0, 0, 255));
    for (const char* format : {"PNG", "BMP"}) {
      QByteArray encoded;
      QBuffer buffer(&encoded);
      buffer.open(QIODevice::WriteOnly);
      QVERIFY(source.save(&buffer, format));
      QTest::newRow(format) << encoded << QSize(40, 30);
    }
    // Qt writes no GIF: one blue pixel, by hand (palette blue and white, LZW data for index 0).
    QTest::newRow("GIF") << QByteArray(
                                "GIF89a\x01\x00\x01\x00\x80\x00\x00"
                                "\x00\x00\xFF\xFF\xFF\xFF"
                                "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                                "\x02\x02\x44\x01\x00\x3B",
                                35)
                         << QSize(1, 1);
  }

  void otherFormats() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const auto path = Path("picture.jpg");  // the name says JPEG; the content decides
    WriteFileBytes(path, ByteString(bytes.begin(), bytes.end()));
    const auto picture = Decode(path);
    QVERIFY(picture);
    QCOMPARE(picture->image.size(), size);
    QVERIFY(Near(picture->image.pixel(size.width() / 2, size.height() / 2), qRgb(0, 0, 255), 2));
  }

  // The box draws the picture centred in its inner area over the window's background, and a
  // file it cannot show drops the picture it showed before.
  void boxShowsAndDrops() {
    // A 200 × 100 red JPEG is centred: its offset is half the leftover room, (inner width − 200) /
    // 2 and (inner height − 100) / 2, which the literal (96, 46) fixes.
    QWidget window;
    PictureBox box(&window);
    box.setGeometry(0, 0, 400, 200);
    const auto good = Path("red.jpg");
    WriteFileBytes(good, MakeJpeg({200, 100}, [](int, int) { return qRgb(250, 0, 0); }));

    box.ShowPictureFile(good);
    QVERIFY(box.HasPicture());
    const QRect inner = box.InnerArea();
    QCOMPARE(inner.size(), QSize(kInnerWidth, kInnerHeight));
    QCOMPARE(box.PictureArea(), QRect(inner.topLeft() + QPoint(96, 46), QSize(200, 100)));
    const QImage shot = box.grab().toImage();
    QVERIFY(Near(shot.pixel(box.PictureArea().center()), qRgb(250, 0, 0), 6));
    // The point (10, 10) inside the inner area lies left of and above the picture, so it shows the
    // background.
    QCOMPARE(QColor(shot.pixel(inner.left() + 10, inner.top() + 10)),
             box.palette().color(QPalette::Window));

    // Cut to two thirds, the file keeps its start but ends early.
    WriteFileBytes(Path("cut.jpg"), [&] {
      auto bytes = MakeJpeg({200, 100}, DetailedPixel);
      bytes.resize(bytes.size() * 2 / 3);
      return bytes;
    }());
    // A truncated file, a missing one, an empty path and a folder; each time a good picture is
    // shown first so that dropping it can be seen.
    for (const auto& bad :
         {Path("cut.jpg"), Path("missing.jpg"), std::filesystem::path(), dir_.path()}) {
      box.ShowPictureFile(good);
      QVERIFY(box.HasPicture());
      box.ShowPictureFile(bad);
      QVERIFY2(!box.HasPicture(), bad.c_str());
      QVERIFY(box.PictureArea().isEmpty());
    }
  }

 private:
  std::filesystem::path Path(const char* name) const { return dir_ / name; }

  // One scratch folder for the whole test object, so the files of every slot share it.
  veyla::testing::ScratchDir dir_;
};

VEYLA_WINDOW_TEST(PictureTest);

}  // namespace veyla::window::testing

#include "picture_test.moc"
