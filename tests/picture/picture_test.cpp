// The picture box's pictures: the fit, the smooth scaling, JPEG decoding through the system's
// decoder (kinds, DCT scaling, orientation, appended blocks, damage).

#include <QTest>
#include <filesystem>

#include "decoded_image.h"
#include "picture/picture_decoder.h"
#include "picture/picture_fit.h"
#include "platform/file.h"
#include "support/hidden_blocks.h"
#include "support/jpeg_writer.h"
#include "support/oriented_pictures.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"

// Qt Test can only carry a type through addColumn and QFETCH once it is declared as a metatype, so
// each custom type used in a data column below is declared here.
Q_DECLARE_METATYPE(veyla::testing::JpegColour)
Q_DECLARE_METATYPE(veyla::picture::JpegRoute)
Q_DECLARE_METATYPE(std::vector<std::uint32_t>)

namespace veyla::picture::testing {
namespace {

using veyla::testing::DetailedPixel;
using veyla::testing::ExifBlock;
using veyla::testing::JpegColour;
using veyla::testing::MakeJpeg;
using veyla::testing::OrientationTiff;
using veyla::testing::WithApp1;
using veyla::testing::WriteFileBytes;

// The picture box's inner area in the window: 400 × 200 less its framed border.
constexpr int kInnerWidth = 392;
// The fit_data and fit rows write 392 and 192 as literals, so a change here must also be made
// there.
constexpr int kInnerHeight = 192;

// Goes through the general picture decoder with the inner area as the target. A file that cannot
// be opened gives no picture, just as one the decoder refuses does, so the damaged-file rows pass
// either way.
std::optional<DecodedImage> Decode(const std::filesystem::path& path) {
  auto file = platform::File::OpenForReading(path);
  if (!file.ok()) return std::nullopt;
  return AsImage(DecodePictureFile(file.value(), {kInnerWidth, kInnerHeight}));
}

// Keeps the decoded picture together with the decoder's record of its route and decoded size. The
// stats stay at their defaults when the file cannot be opened.
struct JpegDrawn {
  std::optional<DecodedImage> picture;
  JpegDecodeStats stats;
};

// Through the JPEG decoder itself, which tells the route it took and what it built.
JpegDrawn DecodeJpeg(const std::filesystem::path& path, QSize area, double ratio = 1.0) {
  // Returned as it is, with no picture and default stats, when the open fails.
  JpegDrawn drawn;
  auto file = platform::File::OpenForReading(path);
  if (!file.ok()) return drawn;
  // The ratio raises the size the reduction must cover. In fitsTheUprightPicture, 2.0 moves the
  // decode from 200 × 150 to 400 × 300.
  drawn.picture =
      AsImage(DecodeJpegForArea(file.value(), {area.width(), area.height()},
                                JpegScaling::SmallestNotBelowDrawnSize, &drawn.stats, ratio));
  return drawn;
}

// Compares red, green and blue only, ignoring alpha. Each channel may differ by up to `tolerance`
// inclusive.
bool Near(QRgb actual, QRgb expected, int tolerance) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Returns its argument unchanged. The pixel functions that MakeJpeg takes use it to give every
// pixel the same colour, whatever x and y are.
QRgb Flat(QRgb colour) {
  return colour;
}

// Turns the support code's quadrant colour into a fully opaque QRgb.
QRgb QuadrantColour(char letter) {
  const auto colour = veyla::testing::ColourOfQuadrant(letter);
  return qRgb(colour.red, colour.green, colour.blue);
}

}  // namespace

// Qt Test runs each private slot once per row that its X_data slot adds, and QFETCH reads that
// row. Every slot shares one scratch folder, so a name such as "kind.jpg" is simply overwritten.
class PictureTest : public QObject {
  Q_OBJECT

 private slots:
  // Worked rows: 1600 × 1200 is limited by height, 1600 × 192 / 1200 = 256 wide, x = (392 − 256) /
  // 2 = 68. For 800 × 100, the height is 100 × 392 / 800 = 49 and y = (192 − 49) / 2 = 71.5, kept
  // as 71.
  void fit_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("drawn");     // relative to the 392 × 192 inner area
    QTest::addColumn<QSize>("scaledTo");  // what a decoder scales to: never below 1 × 1
    QTest::newRow("small: own size, centred")
        << QSize(200, 100) << QRect(96, 46, 200, 100) << QSize(200, 100);
    QTest::newRow("4:3 large: full height")
        << QSize(1600, 1200) << QRect(68, 0, 256, 192) << QSize(256, 192);
    QTest::newRow("wide: full width") << QSize(800, 100) << QRect(0, 71, 392, 49) << QSize(392, 49);
    QTest::newRow("exactly the area")
        << QSize(392, 192) << QRect(0, 0, 392, 192) << QSize(392, 192);
    // 192 × 392 / 393 = 191.5 becomes 191, so the height is rounded down, not to nearest. y = (192
    // − 191) / 2 = 0.5 becomes 0.
    QTest::newRow("one pixel too wide")
        << QSize(393, 192) << QRect(0, 0, 392, 191) << QSize(392, 191);
    // (392 − 1) / 2 = 195.5 and (192 − 1) / 2 = 95.5 both become the lower pixel.
    QTest::newRow("one pixel") << QSize(1, 1) << QRect(195, 95, 1, 1) << QSize(1, 1);
    // 392 / 10000 of one pixel is drawn as zero rows, yet the scaled size keeps one row. This is
    // why FitPicture and DrawnSize differ here.
    QTest::newRow("a thread: cut to nothing")
        << QSize(10000, 1) << QRect(0, 96, 392, 0) << QSize(392, 1);
  }

  // Checks the placement from FitPicture and the scaling target from DrawnSize against the same
  // picture.
  void fit() {
    QFETCH(QSize, picture);
    QFETCH(QRect, drawn);
    QFETCH(QSize, scaledTo);
    const PictureRect rect = FitPicture(392, 192, picture.width(), picture.height());
    QCOMPARE(QRect(rect.x, rect.y, rect.width, rect.height), drawn);
    const PixelSize size = DrawnSize({392, 192}, {picture.width(), picture.height()});
    QCOMPARE(QSize(size.width, size.height), scaledTo);
  }

  void deviceSize_data() {
    QTest::addColumn<QSize>("drawn");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("device");
    // Device size is the drawn size times the ratio, capped per side at the picture's own pixels.
    QTest::newRow("one to one") << QSize(256, 192) << QSize(1600, 1200) << 1.0 << QSize(256, 192);
    QTest::newRow("twice") << QSize(256, 192) << QSize(1600, 1200) << 2.0 << QSize(512, 384);
    // 255 × 1.5 = 382.5 gives 383 and 191 × 1.5 = 286.5 gives 287, so halves round up here.
    QTest::newRow("one and a half, rounded")
        << QSize(255, 191) << QSize(1600, 1200) << 1.5 << QSize(383, 287);
    QTest::newRow("small picture: never enlarged")
        << QSize(200, 100) << QSize(200, 100) << 2.0 << QSize(200, 100);
    // 392 × 2 = 784 is capped at 500, and 150 × 2 = 300 is capped at 191; each side is capped on
    // its own.
    QTest::newRow("between: as many as the picture has")
        << QSize(392, 150) << QSize(500, 191) << 2.0 << QSize(500, 191);
    // 392 × 0.4 = 156.8 gives 157, and 1 × 0.4 = 0.4 is raised to one pixel.
    QTest::newRow("a sliver keeps one pixel")
        << QSize(392, 1) << QSize(10000, 1) << 0.4 << QSize(157, 1);
  }

  void deviceSize() {
    QFETCH(QSize, drawn);
    QFETCH(QSize, picture);
    QFETCH(double, ratio);
    QFETCH(QSize, device);
    const PixelSize size =
        DeviceSize({drawn.width(), drawn.height()}, {picture.width(), picture.height()}, ratio);
    QCOMPARE(QSize(size.width, size.height), device);
  }

  // Each new pixel is the mean of the old area it covers, a pixel cut by its edge counted by
  // the share inside; rows and columns alike.
  void shrinkAveragesTheAreaCovered_data() {
    // The greys are filled in row by row, each as an opaque pixel with equal red, green and blue.
    QTest::addColumn<QSize>("from");
    QTest::addColumn<std::vector<std::uint32_t>>("greys");  // row by row
    QTest::addColumn<QSize>("to");
    QTest::addColumn<std::vector<std::uint32_t>>("expected");
    using G = std::vector<std::uint32_t>;
    QTest::newRow("halved across: pairs")
        << QSize(4, 1) << G{0, 100, 200, 50} << QSize(2, 1) << G{50, 125};
    // Each new pixel covers 1.5 old ones: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5 = 150.
    QTest::newRow("three into two: the middle one shared")
        << QSize(3, 1) << G{0, 90, 180} << QSize(2, 1) << G{30, 150};
    QTest::newRow("down a column") << QSize(1, 3) << G{0, 90, 180} << QSize(1, 2) << G{30, 150};
    // All four pixels fall into the one new pixel: (0 + 100 + 200 + 100) / 4 = 100.
    QTest::newRow("both ways to one")
        << QSize(2, 2) << G{0, 100, 200, 100} << QSize(1, 1) << G{100};
    QTest::newRow("same size: untouched") << QSize(2, 1) << G{7, 250} << QSize(2, 1) << G{7, 250};
  }

  void shrinkAveragesTheAreaCovered() {
    QFETCH(QSize, from);
    QFETCH(std::vector<std::uint32_t>, greys);
    QFETCH(QSize, to);
    QFETCH(std::vector<std::uint32_t>, expected);
    // Blank returns an empty value when it cannot make the pixels, which QVERIFY catches before
    // any row is written.
    auto source = Pixels::Blank(from.width(), from.height());
    QVERIFY(source);
    for (int i = 0; i < static_cast<int>(greys.size()); ++i) {
      const auto grey = static_cast<int>(greys[static_cast<std::size_t>(i)]);
      // A flat index i lands at row i / width and column i % width, which matches the row-by-row
      // order of the data.
      source->Row(i / from.width())[i % from.width()] = Opaque(grey, grey, grey);
    }
    const auto shrunk = ShrunkTo(*source, {to.width(), to.height()});
    QVERIFY(shrunk);
    QCOMPARE(QSize(shrunk->Width(), shrunk->Height()), to);
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
      const QRgb pixel = shrunk->At(i % to.width(), i / to.width());
      QCOMPARE(qAlpha(pixel), 255);
      QCOMPARE(static_cast<std::uint32_t>(qRed(pixel)), expected[static_cast<std::size_t>(i)]);
      // Blue equal to red shows that a grey stays grey after averaging.
      QCOMPARE(qBlue(pixel), qRed(pixel));
    }
  }

  void decodesEveryKind_data() {
    QTest::addColumn<JpegColour>("colour");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("greyscale") << JpegColour::Grey << false << qRgb(90, 90, 90);
    QTest::newRow("colour") << JpegColour::Rgb << false << qRgb(200, 40, 90);
    QTest::newRow("colour, progressive") << JpegColour::Rgb << true << qRgb(30, 160, 220);
    QTest::newRow("CMYK with Adobe marker") << JpegColour::Cmyk << false << qRgb(220, 30, 40);
  }

  void decodesEveryKind() {
    QFETCH(JpegColour, colour);
    QFETCH(bool, progressive);
    QFETCH(QRgb, expected);
    const auto path = Path("kind.jpg");
    // 64 × 48 lies within the 392 × 192 area, so the picture is decoded at its own size and not
    // enlarged. The tolerance of 4 below allows for JPEG's lossy coding at quality 95.
    WriteFileBytes(path, MakeJpeg({64, 48, colour, progressive, 95},
                                  [&](int, int) { return Flat(expected); }));
    const auto picture = Decode(path);
    QVERIFY(picture);
    QCOMPARE(picture->image.size(), QSize(64, 48));
    QCOMPARE(picture->originalWidth, 64);
    QVERIFY2(Near(picture->image.pixel(32, 24), expected, 4),
             qPrintable(QColor(picture->image.pixel(32, 24)).name()));
  }

  // A large picture is scaled by libjpeg to the smallest eighth that still covers the drawn
  // size (1600 × 1200 drawn at 256 × 192: 2/8 gives 400 × 300), never decoded in full.
  void decoderScalesToTheSmallestSufficientEighth() {
    const auto path = Path("large.jpg");
    WriteFileBytes(path, MakeJpeg({1600, 1200}, DetailedPixel));
    const JpegDrawn drawn = DecodeJpeg(path, QSize(kInnerWidth, kInnerHeight));
    const auto& picture = drawn.picture;
    const JpegDecodeStats& stats = drawn.stats;
    QVERIFY(picture);
    // decodedWidth and decodedHeight are what libjpeg produced before the final shrink. The image
    // holds the fitted 256 × 192, and the original sides stay the file's own.
    QCOMPARE(QSize(stats.decodedWidth, stats.decodedHeight), QSize(400, 300));
    QCOMPARE(picture->image.size(), QSize(256, 192));
    QCOMPARE(QSize(picture->originalWidth, picture->originalHeight), QSize(1600, 1200));
  }

  // A picture stored 40 × 20 with red, green, blue and yellow quadrants (top-left, top-right,
  // bottom-left, bottom-right) shows upright as its Exif block says; the corners give the
  // quadrants as seen. The progressive ones are stored eight times larger and shown at their
  // eighth, which the DC scan reader draws before libjpeg would have seen the Exif block.
  void turnsUprightAsTheCameraRecorded_data() {
    // Each row's bytes become the APP1 segment inserted into the generated JPEG.
    QTest::addColumn<QByteArray>("app1");  // empty: no APP1 segment
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QString>("corners");  // top-left, top-right, bottom-left, bottom-right
    const auto bytes = [](const std::vector<std::uint8_t>& block) {
      return QByteArray(reinterpret_cast<const char*>(block.data()),
                        static_cast<qsizetype>(block.size()));
    };
    const auto exif = [&](int value) { return bytes(ExifBlock(OrientationTiff(value))); };
    const QSize wide(40, 20);
    const QSize tall(20, 40);
    // The shared orientation cases give the baseline rows. A tall case expects the sides swapped,
    // 20 × 40.
    for (const auto& c : veyla::testing::OrientationCases()) {
      QTest::newRow(c.name.c_str())
          << bytes(c.app1) << false << (c.tall ? tall : wide) << QString::fromStdString(c.corners);
    }
    QTest::newRow("progressive, 1 upright") << exif(1) << true << wide << "RGBY";
    QTest::newRow("progressive, 3 upside down") << exif(3) << true << wide << "YBGR";
    // Turning clockwise sends the stored bottom-left (B) to the top-left, top-left (R) to
    // top-right, bottom-right (Y) to bottom-left and top-right (G) to bottom-right, giving BRYG.
    QTest::newRow("progressive, 6 turned clockwise") << exif(6) << true << tall << "BRYG";
    QTest::newRow("progressive, 8 turned anticlockwise") << exif(8) << true << tall << "GYRB";
    QTest::newRow("progressive, no Exif") << QByteArray() << true << wide << "RGBY";
  }

  void turnsUprightAsTheCameraRecorded() {
    QFETCH(QByteArray, app1);
    QFETCH(bool, progressive);
    QFETCH(QSize, shown);
    QFETCH(QString, corners);
    // A progressive picture is stored at 320 × 160, so its eighth is exactly the 40 × 20 the rows
    // expect.
    const int scale = progressive ? 8 : 1;
    const int width = 40 * scale;
    const int height = 20 * scale;
    auto jpeg = MakeJpeg({width, height, JpegColour::Rgb, progressive, 95}, [=](int x, int y) {
      return QuadrantColour(veyla::testing::StoredQuadrant(x, y, width, height));
    });
    if (!app1.isEmpty()) jpeg = WithApp1(jpeg, {app1.begin(), app1.end()});
    const auto path = Path("turned.jpg");
    WriteFileBytes(path, jpeg);
    // A square area the upright eighth fits in whichever way it stands.
    const JpegDrawn drawn =
        DecodeJpeg(path, progressive ? QSize(40, 40) : QSize(kInnerWidth, kInnerHeight));
    // The route shows which decoder drew the picture. Progressive rows must go through the DC scan
    // reader, all others through libjpeg reading every scan.
    QCOMPARE(drawn.stats.route, progressive ? JpegRoute::DcScanReader : JpegRoute::LibraryAllScans);
    const auto& picture = drawn.picture;
    QVERIFY(picture);
    QCOMPARE(picture->image.size(), shown);
    // The original sides are reported upright, so a turned picture reports them swapped compared
    // with how it is stored.
    QCOMPARE(QSize(picture->originalWidth, picture->originalHeight), shown * scale);
    // Samples sit two pixels in from each edge, inside their quadrant, and are compared in the
    // order the corners string gives.
    const int right = shown.width() - 3;
    const int bottom = shown.height() - 3;
    const QPoint at[] = {{2, 2}, {right, 2}, {2, bottom}, {right, bottom}};
    for (int corner = 0; corner < 4; ++corner) {
      const QRgb actual = picture->image.pixel(at[corner]);
      QVERIFY2(Near(actual, QuadrantColour(corners[corner].toLatin1()), 12),
               qPrintable(QString("corner %1 is %2").arg(corner).arg(QColor(actual).name())));
    }
  }

  // A phone photo stored 1600 × 1200 and turned clockwise is fitted upright (1200 × 1600 into
  // 392 × 192: 144 × 192); the reduction is chosen for the stored sides (1/8: 200 × 150 covers
  // 192 × 144), so a progressive one is drawn by the DC scan reader. With two device pixels to
  // each of the window's, the eighth no longer covers 384 × 288: 2/8 through libjpeg, which
  // stops once the scans that 2/8 shows are in.
  void fitsTheUprightPicture_data() {
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<JpegRoute>("route");
    QTest::newRow("baseline") << false << 1.0 << QSize(144, 192) << QSize(200, 150)
                              << JpegRoute::LibraryAllScans;
    QTest::newRow("progressive") << true << 1.0 << QSize(144, 192) << QSize(200, 150)
                                 << JpegRoute::DcScanReader;
    // Drawn at 144 × 192 with a ratio of 2.0, the device size is 288 × 384, which the 200 × 150
    // eighth no longer covers.
    QTest::newRow("progressive, high-DPI screen")
        << true << 2.0 << QSize(288, 384) << QSize(400, 300) << JpegRoute::LibraryFirstScans;
  }

  void fitsTheUprightPicture() {
    QFETCH(bool, progressive);
    QFETCH(double, ratio);
    QFETCH(QSize, shown);
    QFETCH(QSize, decoded);
    QFETCH(JpegRoute, route);
    const auto path = Path("phone.jpg");
    WriteFileBytes(path,
                   WithApp1(MakeJpeg({1600, 1200, JpegColour::Rgb, progressive}, DetailedPixel),
                            ExifBlock(OrientationTiff(6, false))));
    const JpegDrawn drawn = DecodeJpeg(path, QSize(kInnerWidth, kInnerHeight), ratio);
    QVERIFY(drawn.picture);
    QCOMPARE(drawn.stats.route, route);
    // The stored 1600 × 1200 is reported upright as 1200 × 1600 because of orientation 6.
    QCOMPARE(QSize(drawn.picture->originalWidth, drawn.picture->originalHeight), QSize(1200, 1600));
    QCOMPARE(drawn.picture->image.size(), shown);
    QCOMPARE(QSize(drawn.stats.decodedWidth, drawn.stats.decodedHeight), decoded);
  }

  void appendedBlockDoesNotDisturbThePicture() {
    const auto plain = MakeJpeg({300, 150}, DetailedPixel);
    ByteString ciphertext(40);
    for (std::size_t i = 0; i < ciphertext.size(); ++i) {
      // The cast wraps the product modulo 256, for example i = 7 gives 259, stored as 3.
      ciphertext[i] = static_cast<std::uint8_t>(i * 37);
    }
    const ByteString carrier =
        veyla::testing::Concat({plain, ciphertext, veyla::testing::HandTrailer(1, 40)});
    WriteFileBytes(Path("plain.jpg"), plain);
    WriteFileBytes(Path("carrier.jpg"), carrier);
    const auto a = Decode(Path("plain.jpg"));
    const auto b = Decode(Path("carrier.jpg"));
    QVERIFY(a && b);
    // QImage equality compares every pixel, so the appended bytes must not change a single one.
    QCOMPARE(b->image, a->image);
  }

  void unrecognisedOrDamagedGivesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    const auto jpeg = MakeJpeg({200, 100}, DetailedPixel);
    const QByteArray whole(reinterpret_cast<const char*>(jpeg.data()),
                           static_cast<qsizetype>(jpeg.size()));
    QTest::newRow("text file") << QByteArray("Dies ist kein Bild.\r\n1973\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("JPEG cut in half") << whole.left(whole.size() / 2);
    // A JPEG's last two bytes hold its end-of-image marker, so this file lacks it.
    QTest::newRow("JPEG without its last two bytes") << whole.chopped(2);
    QTest::newRow("JPEG header only") << whole.left(20);
    QTest::newRow("start-of-image marker, then garbage")
        << QByteArray("\xFF\xD8\xFF\x00garbage garbage garbage", 26);
  }

  void unrecognisedOrDamagedGivesNothing() {
    QFETCH(QByteArray, bytes);
    const auto path = Path("bad.jpg");
    WriteFileBytes(path, ByteString(bytes.begin(), bytes.end()));
    // Every row must give no picture at all rather than a partial one.
    QVERIFY(!Decode(path));
  }

 private:
  // Joins a name onto the scratch folder. Slots that reuse a name overwrite the earlier file.
  std::filesystem::path Path(const char* name) const { return dir_ / name; }

  veyla::testing::ScratchDir dir_;
};

}  // namespace veyla::picture::testing

// Builds a main that runs every private slot without a GUI application object.
QTEST_GUILESS_MAIN(veyla::picture::testing::PictureTest)

#include "picture_test.moc"
