// Progressive JPEGs drawn below their full size from their first scans: at 1/8 from the DC
// coefficients, the DC scan reader against libjpeg on the same files (sampling, scan orders,
// restart intervals, odd sizes); at larger scales by libjpeg, against the whole picture. Which
// decoder takes which file, and where the reading stops.

// clang-format off
// jpeglib.h expects size_t and FILE to be declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "decoded_image.h"
#include "picture/picture_decoder.h"
#include "platform/file.h"
#include "support/jpeg_writer.h"
#include "support/oriented_pictures.h"

Q_DECLARE_METATYPE(veyla::testing::JpegRecipe)
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)
Q_DECLARE_METATYPE(veyla::picture::JpegRoute)
Q_DECLARE_METATYPE(std::vector<veyla::testing::JpegScan>)

namespace veyla::picture::testing {
namespace {

using veyla::testing::ChromaSampling;
using veyla::testing::JpegColour;
using veyla::testing::JpegRecipe;
using veyla::testing::JpegScan;
using veyla::testing::MakeJpeg;
using veyla::testing::PhotoLikePixel;
using Bytes = std::vector<std::uint8_t>;

// Scan orders other encoders use. Each DC coefficient is complete only after the last scan
// that names its component with a low bit of 0.
const std::vector<JpegScan> kChromaDcLast = {
    {{0}, 0, 0, 0, 1},                        // luma DC, all but its lowest bit
    {{0}, 1, 63, 0, 0},                       // luma AC
    {{1, 2}, 0, 0, 0, 0}, {{0}, 0, 0, 1, 0},  // luma DC's lowest bit: now every DC is complete
    {{1}, 1, 63, 0, 0},   {{2}, 1, 63, 0, 0},
};
constexpr int kScanCompletingDc = 3;

const std::vector<JpegScan> kDcNeverRefined = {
    {{0}, 0, 0, 0, 1},  {{1}, 0, 0, 0, 1},  {{2}, 0, 0, 0, 1},
    {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0},
};

// Every DC complete in the first scan, then the chroma, then the luma a band at a time. 2/8
// shows the luma's coefficients up to zigzag position 4 (row 1, column 1), in by the end of the
// fourth scan; 4/8 those up to 24 (row 3, column 3), in by the end of the fifth.
const std::vector<JpegScan> kBandsInTurn = {
    {{0, 1, 2}, 0, 0, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0},
    {{0}, 1, 4, 0, 0},       {{0}, 5, 24, 0, 0}, {{0}, 25, 63, 0, 0},
};

// The AC coefficients sent a bit at a time: every one of them has arrived after the fourth
// scan, but the luma's are known to within their lowest bit only after the fifth.
const std::vector<JpegScan> kBitsInTurn = {
    {{0, 1, 2}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 2}, {{1}, 1, 63, 0, 1}, {{2}, 1, 63, 0, 1},
    {{0}, 1, 63, 2, 1},      {{1}, 1, 63, 1, 0}, {{2}, 1, 63, 1, 0}, {{0}, 1, 63, 1, 0},
};

const std::vector<std::uint8_t> kFrameMarker = {0xFF, 0xC2};
const std::vector<std::uint8_t> kFirstRestartMarker = {0xFF, 0xD0};

// Soft colour fields with a little texture: what a photograph's eighth looks like.
QRgb Photo(int x, int y) {
  return PhotoLikePixel(x, y, 320, 240);
}

struct Drawn {
  std::optional<DecodedImage> picture;
  JpegRoute route = JpegRoute::LibraryAllScans;
};

class Files {
 public:
  bool Valid() const { return dir_.isValid(); }

  std::filesystem::path Write(const Bytes& bytes) {
    auto path = std::filesystem::path(dir_.path().toStdString()) /
                ("picture-" + std::to_string(count_++) + ".jpg");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

 private:
  QTemporaryDir dir_;
  int count_ = 0;
};

Drawn Draw(const std::filesystem::path& path, QSize area,
           JpegScaling scaling = JpegScaling::SmallestNotBelowDrawnSize) {
  auto file = platform::File::OpenForReading(path);
  if (!file.ok()) return {};
  JpegDecodeStats stats;
  Drawn drawn;
  drawn.picture =
      AsImage(DecodeJpegForArea(file.value(), {area.width(), area.height()}, scaling, &stats));
  drawn.route = stats.route;
  return drawn;
}

// libjpeg's own picture at scale 1/8 after every scan, with its default settings.
QImage LibjpegEighth(const Bytes& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);  // fixtures are well-formed; an error may exit()
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.scale_num = 1;
  cinfo.scale_denom = 8;
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  QImage image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
               QImage::Format_RGB32);
  std::vector<JSAMPLE> row(std::size_t{cinfo.output_width} * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (int x = 0; x < image.width(); ++x) {
      const JSAMPLE* rgb = row.data() + 3 * static_cast<std::ptrdiff_t>(x);
      image.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return image;
}

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int LargestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return largest;
}

// The mean difference of the colour channels over every pixel; -1 when the sizes differ.
double MeanDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return -1;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

// Where each scan's marker starts, in file order.
std::vector<std::size_t> ScanOffsets(const Bytes& bytes) {
  std::vector<std::size_t> offsets;
  std::size_t at = 2;
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const std::uint8_t code = bytes[at + 1];
    if (code == 0xD9) break;
    const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    if (code == 0xDA) offsets.push_back(at);
    at += 2 + length;
    if (code == 0xDA) {  // past the entropy-coded data to the next marker
      while (at + 1 < bytes.size() &&
             !(bytes[at] == 0xFF && bytes[at + 1] != 0 && (bytes[at + 1] & 0xF8) != 0xD0)) {
        ++at;
      }
    }
  }
  return offsets;
}

// `count` comment segments of 60,000 bytes right after the start of image, so that the header
// spans several of the chunks the file is read in.
Bytes WithComments(Bytes bytes, int count) {
  Bytes comments;
  for (int i = 0; i < count; ++i) {
    const std::size_t length = 60000;
    comments.insert(comments.end(), {0xFF, 0xFE, static_cast<std::uint8_t>(length >> 8),
                                     static_cast<std::uint8_t>(length & 0xFF)});
    comments.insert(comments.end(), length - 2, static_cast<std::uint8_t>('c' + i));
  }
  bytes.insert(bytes.begin() + 2, comments.begin(), comments.end());
  return bytes;
}

bool Near(QRgb actual, QRgb expected, int tolerance) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

}  // namespace

class ProgressivePictureTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(files_.Valid()); }

  void dcReaderDrawsWhatLibjpegDraws_data() {
    QTest::addColumn<JpegRecipe>("recipe");
    // Only 4:2:0 differs: there libjpeg widens each chroma block to 2 × 2 pixels with the AC
    // coefficients it has (by the last DC scan, most of them), where the DC alone gives one
    // flat value. Measured: 10.
    QTest::addColumn<int>("tolerance");
    const auto photo = [](JpegColour colour, ChromaSampling sampling) {
      JpegRecipe recipe{320, 240, colour, true, 90};
      recipe.sampling = sampling;
      return recipe;
    };
    QTest::newRow("greyscale") << photo(JpegColour::Grey, ChromaSampling::Full) << 0;
    QTest::newRow("4:4:4") << photo(JpegColour::Rgb, ChromaSampling::Full) << 0;
    QTest::newRow("4:2:2") << photo(JpegColour::Rgb, ChromaSampling::HalfWidth) << 0;
    QTest::newRow("4:2:0") << photo(JpegColour::Rgb, ChromaSampling::Quarter) << 12;

    JpegRecipe odd = photo(JpegColour::Rgb, ChromaSampling::Quarter);
    odd.width = 203;
    odd.height = 141;
    QTest::newRow("4:2:0, partial blocks and MCUs at the edges") << odd << 12;
    JpegRecipe greyOdd = photo(JpegColour::Grey, ChromaSampling::Full);
    greyOdd.width = 203;
    greyOdd.height = 141;
    QTest::newRow("greyscale, partial blocks at the edges") << greyOdd << 0;

    JpegRecipe chromaLast = photo(JpegColour::Rgb, ChromaSampling::Full);
    chromaLast.scans = kChromaDcLast;
    QTest::newRow("chroma DC after luma AC, luma DC refined last") << chromaLast << 0;
    JpegRecipe unrefined = photo(JpegColour::Rgb, ChromaSampling::Full);
    unrefined.scans = kDcNeverRefined;
    QTest::newRow("DC never refined: drawn at the end of the image") << unrefined << 0;

    JpegRecipe restarts = photo(JpegColour::Rgb, ChromaSampling::Quarter);
    restarts.restartInterval = 3;
    QTest::newRow("restart every 3 MCUs") << restarts << 12;
    JpegRecipe restartsAlone = photo(JpegColour::Rgb, ChromaSampling::Full);
    restartsAlone.restartInterval = 7;
    restartsAlone.scans = kChromaDcLast;
    QTest::newRow("restarts in scans of one component") << restartsAlone << 0;
  }

  // Against two libjpeg decodes, independent of the reader: buffered-image mode stopped at the
  // same scan, and the decode of every scan.
  void dcReaderDrawsWhatLibjpegDraws() {
    QFETCH(JpegRecipe, recipe);
    QFETCH(int, tolerance);
    const Bytes bytes = MakeJpeg(recipe, Photo);
    const auto path = files_.Write(bytes);
    const QSize eighth((recipe.width + 7) / 8, (recipe.height + 7) / 8);
    const PixelSize original{recipe.width, recipe.height};
    const PixelSize area{eighth.width(), eighth.height()};

    const Drawn reader = Draw(path, eighth);
    QVERIFY(reader.picture);
    QCOMPARE(reader.route, JpegRoute::DcScanReader);
    QCOMPARE(QSize(reader.picture->originalWidth, reader.picture->originalHeight),
             QSize(recipe.width, recipe.height));

    const Drawn libjpeg = Draw(path, eighth, JpegScaling::SmallestThroughLibrary);
    QVERIFY(libjpeg.picture);
    QCOMPARE(libjpeg.route, JpegRoute::LibraryFirstScans);
    const int fromDcScans = LargestDifference(reader.picture->image, libjpeg.picture->image);
    QVERIFY2(fromDcScans >= 0 && fromDcScans <= tolerance,
             qPrintable(QString::number(fromDcScans)));

    const auto full = AsImage(ScaledForArea(PixelsOf(LibjpegEighth(bytes)), original, area));
    QVERIFY(full);
    const int fromAllScans = LargestDifference(reader.picture->image, full->image);
    QVERIFY2(fromAllScans >= 0 && fromAllScans <= tolerance,
             qPrintable(QString::number(fromAllScans)));
  }

  // Between 1/8 and 8/8 libjpeg stops once the coefficients the scale shows are in, the lowest
  // bit of the AC ones often still to come: the picture drawn is the whole picture decoded and
  // scaled to the same size, to within one or two levels on average.
  void firstScansDrawTheWholePicture_data() {
    QTest::addColumn<JpegRecipe>("recipe");
    QTest::addColumn<int>("orientation");  // Exif; 0 for no Exif block
    QTest::addColumn<QSize>("area");
    // The mean difference allowed, in levels of 255: the measured one and a fifth more. The
    // box's scaled decode of a baseline twin differs from the whole picture by 0.6 to 0.8
    // already; the bits still to come add up to 0.35 to that at quality 90, and 1.1 at 75.
    QTest::addColumn<double>("bound");
    const auto photo = [](JpegColour colour, ChromaSampling sampling, int quality) {
      JpegRecipe recipe{800, 600, colour, true, quality};
      recipe.sampling = sampling;
      return recipe;
    };
    // 800 × 600 fitted into these areas is drawn from 2/8 (200 × 150) and 4/8 (400 × 300).
    const QSize quarter(180, 140);
    const QSize half(360, 280);
    const JpegRecipe usual = photo(JpegColour::Rgb, ChromaSampling::Quarter, 90);
    QTest::newRow("4:2:0 at 2/8") << usual << 0 << quarter << 1.2;
    QTest::newRow("4:2:0 at 4/8") << usual << 0 << half << 1.3;
    QTest::newRow("4:2:0, quality 75, at 4/8")
        << photo(JpegColour::Rgb, ChromaSampling::Quarter, 75) << 0 << half << 2.0;
    QTest::newRow("4:4:4 at 4/8") << photo(JpegColour::Rgb, ChromaSampling::Full, 90) << 0 << half
                                  << 1.3;
    QTest::newRow("greyscale at 2/8")
        << photo(JpegColour::Grey, ChromaSampling::Full, 90) << 0 << quarter << 1.0;
    QTest::newRow("CMYK with an Adobe marker at 4/8")
        << photo(JpegColour::Cmyk, ChromaSampling::Full, 90) << 0 << half << 1.3;
    QTest::newRow("4:2:0 turned clockwise at 2/8") << usual << 6 << QSize(140, 180) << 1.2;
    JpegRecipe bands = usual;
    bands.scans = kBandsInTurn;
    QTest::newRow("a band a scan, at 2/8") << bands << 0 << quarter << 1.0;
  }

  void firstScansDrawTheWholePicture() {
    QFETCH(JpegRecipe, recipe);
    QFETCH(int, orientation);
    QFETCH(QSize, area);
    QFETCH(double, bound);
    Bytes bytes = MakeJpeg(
        recipe, [&](int x, int y) { return PhotoLikePixel(x, y, recipe.width, recipe.height); });
    if (orientation != 0) {
      bytes = veyla::testing::WithApp1(
          bytes, veyla::testing::ExifBlock(veyla::testing::OrientationTiff(orientation)));
    }
    const auto path = files_.Write(bytes);
    const Drawn early = Draw(path, area);
    QVERIFY(early.picture);
    QCOMPARE(early.route, JpegRoute::LibraryFirstScans);
    const Drawn whole = Draw(path, area, JpegScaling::FullSize);
    QVERIFY(whole.picture);
    QCOMPARE(whole.route, JpegRoute::LibraryAllScans);
    const double difference = MeanDifference(early.picture->image, whole.picture->image);
    QVERIFY2(difference >= 0 && difference <= bound, qPrintable(QString::number(difference)));
  }

  void eachFileGoesToItsDecoder_data() {
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<JpegRoute>("route");
    constexpr QRgb colour = qRgb(30, 160, 220);
    const auto flat = [](const JpegRecipe& recipe) {
      return MakeJpeg(recipe, [](int, int) { return colour; });
    };
    // The box's inner area, and an area a tenth of a 400 × 200 picture, which its eighth
    // covers.
    const QSize box(392, 192);
    const QSize tenth(40, 20);
    JpegRecipe arithmetic{400, 200, JpegColour::Rgb, true};
    arithmetic.arithmetic = true;
    QTest::newRow("baseline") << flat({400, 200}) << tenth << JpegRoute::LibraryAllScans;
    QTest::newRow("progressive, its eighth smaller than the box")
        << flat({400, 200, JpegColour::Rgb, true}) << box << JpegRoute::LibraryAllScans;
    QTest::newRow("progressive") << flat({400, 200, JpegColour::Rgb, true}) << tenth
                                 << JpegRoute::DcScanReader;
    QTest::newRow("progressive CMYK")
        << flat({400, 200, JpegColour::Cmyk, true}) << tenth << JpegRoute::LibraryFirstScans;
    QTest::newRow("progressive, arithmetic coding")
        << flat(arithmetic) << tenth << JpegRoute::LibraryFirstScans;
    // Headers longer than one chunk: libjpeg reads them again from the start of the file.
    QTest::newRow("baseline, 180 kB of comments")
        << WithComments(flat({400, 200}), 3) << tenth << JpegRoute::LibraryAllScans;
    QTest::newRow("progressive CMYK, 180 kB of comments")
        << WithComments(flat({400, 200, JpegColour::Cmyk, true}), 3) << tenth
        << JpegRoute::LibraryFirstScans;
    QTest::newRow("progressive, 180 kB of comments")
        << WithComments(flat({400, 200, JpegColour::Rgb, true}), 3) << tenth
        << JpegRoute::DcScanReader;
  }

  void eachFileGoesToItsDecoder() {
    QFETCH(Bytes, bytes);
    QFETCH(QSize, area);
    QFETCH(JpegRoute, route);
    const Drawn drawn = Draw(files_.Write(bytes), area);
    QVERIFY(drawn.picture);
    QCOMPARE(drawn.route, route);
    const QImage& image = drawn.picture->image;
    QVERIFY2(Near(image.pixel(image.width() / 2, image.height() / 2), qRgb(30, 160, 220), 4),
             qPrintable(QColor(image.pixel(image.width() / 2, image.height() / 2)).name()));
  }

  // Reading stops after the scan that brings in the last coefficient the scale shows: at 1/8
  // the scan completing the DC; above it also the AC coefficients of the lowest frequencies, to
  // within their lowest bit. A file cut after that scan is drawn as the whole file is, one cut
  // before it is no picture, by either decoder.
  void stopsOnceItsScaleIsCovered_data() {
    QTest::addColumn<std::vector<JpegScan>>("scanOrder");
    QTest::addColumn<QSize>("area");     // for a 640 × 480 picture: 1/8, 2/8 or 4/8
    QTest::addColumn<int>("cutAtScan");  // the file ends where this scan would start
    QTest::addColumn<int>("cutInto");    // ... or this many bytes into it
    QTest::addColumn<bool>("drawn");
    const QSize eighth(80, 60);
    const QSize quarter(160, 120);
    const QSize half(320, 240);
    const auto row = [](const char* name, const std::vector<JpegScan>& order, QSize area,
                        int cutAtScan, int cutInto, bool drawn) {
      QTest::newRow(name) << order << area << cutAtScan << cutInto << drawn;
    };
    row("after the scan completing the DC", kChromaDcLast, eighth, kScanCompletingDc + 1, 0, true);
    row("inside the scan after it", kChromaDcLast, eighth, kScanCompletingDc + 1, 40, true);
    row("before the scan completing the DC", kChromaDcLast, eighth, kScanCompletingDc, 0, false);
    row("inside the scan completing the DC", kChromaDcLast, eighth, kScanCompletingDc, 20, false);
    row("inside the first scan", kChromaDcLast, eighth, 0, 60, false);
    row("2/8, after the luma's first band", kBandsInTurn, quarter, 4, 0, true);
    row("2/8, inside the luma's first band", kBandsInTurn, quarter, 3, 20, false);
    row("4/8, after the luma's second band", kBandsInTurn, half, 5, 0, true);
    row("4/8, inside the luma's second band", kBandsInTurn, half, 4, 20, false);
    row("2/8, after the luma's first refinement", kBitsInTurn, quarter, 5, 0, true);
    row("2/8, inside the luma's first refinement", kBitsInTurn, quarter, 4, 20, false);
  }

  void stopsOnceItsScaleIsCovered() {
    QFETCH(std::vector<JpegScan>, scanOrder);
    QFETCH(QSize, area);
    QFETCH(int, cutAtScan);
    QFETCH(int, cutInto);
    QFETCH(bool, drawn);
    JpegRecipe recipe{640, 480, JpegColour::Rgb, true, 90};
    recipe.scans = scanOrder;
    const Bytes whole = MakeJpeg(recipe, [](int x, int y) { return Photo(x / 2, y / 2); });
    const std::vector<std::size_t> scans = ScanOffsets(whole);
    QCOMPARE(scans.size(), scanOrder.size());
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(
                                                       scans[static_cast<std::size_t>(cutAtScan)] +
                                                       static_cast<std::size_t>(cutInto)));
    const auto wholePath = files_.Write(whole);
    const auto cutPath = files_.Write(cut);
    for (const JpegScaling scaling :
         {JpegScaling::SmallestNotBelowDrawnSize, JpegScaling::SmallestThroughLibrary}) {
      const Drawn fromCut = Draw(cutPath, area, scaling);
      QCOMPARE(fromCut.picture.has_value(), drawn);
      if (drawn) {
        const Drawn fromWhole = Draw(wholePath, area, scaling);
        QVERIFY(fromWhole.picture);
        QCOMPARE(fromCut.picture->image, fromWhole.picture->image);
      }
    }
  }

  // Faults the reader meets after taking a picture on are no picture, whichever decoder would
  // have drawn the file otherwise.
  void damageGivesNothing_data() {
    QTest::addColumn<Bytes>("bytes");
    JpegRecipe restarts{320, 240, JpegColour::Rgb, true, 90};
    restarts.restartInterval = 4;
    const Bytes whole = MakeJpeg(restarts, Photo);

    Bytes forged = whole;  // the frame claims 65,500 × 65,500 pixels
    const auto frame =
        std::search(forged.begin(), forged.end(), kFrameMarker.begin(), kFrameMarker.end());
    QVERIFY(frame != forged.end());
    frame[5] = frame[7] = 0xFF;
    frame[6] = frame[8] = 0xDC;
    QTest::newRow("forged size") << forged;

    Bytes restartLost = whole;  // the first restart marker of the first scan
    const auto restart = std::search(restartLost.begin(), restartLost.end(),
                                     kFirstRestartMarker.begin(), kFirstRestartMarker.end());
    QVERIFY(restart != restartLost.end());
    restartLost.erase(restart, restart + 2);
    QTest::newRow("a restart marker lost") << restartLost;

    const std::vector<std::size_t> scans = ScanOffsets(whole);
    QVERIFY(!scans.empty());
    Bytes noTable = whole;  // the first scan asks for DC table 3, which no segment defines
    noTable[scans[0] + 6] = 0x30;
    QTest::newRow("undefined Huffman table") << noTable;
  }

  void damageGivesNothing() {
    QFETCH(Bytes, bytes);
    const Drawn drawn = Draw(files_.Write(bytes), QSize(40, 30));
    QVERIFY(!drawn.picture);
  }

 private:
  Files files_;
};

}  // namespace veyla::picture::testing

QTEST_GUILESS_MAIN(veyla::picture::testing::ProgressivePictureTest)

#include "progressive_picture_test.moc"
