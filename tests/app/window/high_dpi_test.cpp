// The window on a screen with two device pixels to each of its pixels (QT_SCALE_FACTOR=2, set
// by ctest): the same proportions, with the gradient and the picture made at device pixels.

#include <QLabel>
#include <QTest>

#include "app/shell/control_table.h"
#include "app/window/controls.h"
#include "app/window/picture_box.h"
#include "support/jpeg_writer.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "window_fixture.h"
#include "window_test_registry.h"

namespace veyla::window::testing {
namespace {

using veyla::testing::DetailedPixel;
using veyla::testing::MakeJpeg;
using veyla::testing::WriteFileBytes;

constexpr int kRatio = 2;

}  // namespace

class HighDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QCOMPARE(qRound(qApp->devicePixelRatio()), kRatio); }

  // The window keeps its size in its own pixels and is drawn with twice as many device pixels.
  void windowKeepsItsProportions() {
    auto window = ShowWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(843, 527));
    const QImage shot = window->grab().toImage();
    QCOMPARE(shot.size(), QSize(843, 527) * kRatio);
    QCOMPARE(Find<QLabel>(*window, "标签7")->font().pixelSize(), 12);
  }

  // Each device column of the help text's background has the gradient's colour for a gradient
  // as wide as the label's inner area in device pixels, not a window pixel's colour doubled.
  void gradientAtDevicePixels() {
    auto window = ShowWindow();
    QVERIFY(window);
    auto* help = Find<QLabel>(*window, "标签7");
    const QRect inner = InsideFramedBorder(help->rect());
    const QImage shot = help->grab().toImage();
    const int columns = inner.width() * kRatio;
    const int row = (inner.bottom() - 1) * kRatio;  // below the last line of text
    int differing = 0;
    for (int x = 0; x < columns; ++x) {
      const shell::Rgb expected = shell::GradientColumnColour(x, columns);
      if (shot.pixel(inner.left() * kRatio + x, row) !=
          qRgb(expected.red, expected.green, expected.blue)) {
        ++differing;
      }
    }
    QCOMPARE(differing, 0);
  }

  // A large picture is made at the drawn size in device pixels and drawn pixel for pixel; a
  // small one keeps its size in window pixels and is not enlarged by the decoder.
  void pictureAtDevicePixels() {
    const veyla::testing::ScratchDir dir;
    WriteFileBytes(dir / "large.jpg", MakeJpeg({1600, 1200}, DetailedPixel));
    WriteFileBytes(dir / "small.jpg", MakeJpeg({200, 100}, DetailedPixel));
    auto window = ShowWindow();
    QVERIFY(window);
    PictureBox* box = window->Pictures();
    const QRect inner = box->InnerArea();

    box->ShowPictureFile(dir / "large.jpg");
    QCOMPARE(box->PictureArea(), QRect(inner.topLeft() + QPoint(68, 0), QSize(256, 192)));
    const QImage picture = box->Picture();
    QCOMPARE(picture.size(), QSize(256, 192) * kRatio);
    const QImage shot = box->grab().toImage();
    const QPoint origin = box->PictureArea().topLeft() * kRatio;
    for (const QPoint at : {QPoint(0, 0), QPoint(101, 37), QPoint(377, 300), QPoint(511, 383)}) {
      QCOMPARE(QColor(shot.pixel(origin + at)), QColor(picture.pixel(at)));
    }

    box->ShowPictureFile(dir / "small.jpg");
    QCOMPARE(box->PictureArea(), QRect(inner.topLeft() + QPoint(96, 46), QSize(200, 100)));
    QCOMPARE(box->Picture().size(), QSize(200, 100));
  }
};

VEYLA_WINDOW_TEST(HighDpiTest);

}  // namespace veyla::window::testing

#include "high_dpi_test.moc"
