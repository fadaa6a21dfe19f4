// Writes the picture decoder's seed corpus: small JPEGs of each colour layout made with
// libjpeg's compressor, progressive ones in several scan orders, sampling and restart
// intervals, one with a hidden block behind it, and a PNG and a BMP through Qt.
//   veyla-make-picture-seeds fuzz/corpus/picture_decoder

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <vector>

#include "support/hidden_blocks.h"
#include "support/jpeg_writer.h"
#include "support/whole_files.h"

namespace {

using veyla::testing::ChromaSampling;
using veyla::testing::JpegColour;
using veyla::testing::JpegRecipe;
using veyla::testing::MakeJpeg;
using veyla::testing::WriteFileBytes;

std::vector<std::uint8_t> Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = argc > 1 ? argv[1] : "fuzz/corpus/picture_decoder";
  std::filesystem::create_directories(root);
  const auto pixel = [](int x, int y) { return veyla::testing::DetailedPixel(x, y); };

  WriteFileBytes(root / "grey.jpg",
                 MakeJpeg(JpegRecipe{16, 8, JpegColour::Grey, false, 75}, pixel));
  WriteFileBytes(root / "colour-progressive.jpg",
                 MakeJpeg(JpegRecipe{24, 16, JpegColour::Rgb, true, 75}, pixel));
  WriteFileBytes(root / "cmyk.jpg", MakeJpeg(JpegRecipe{8, 8, JpegColour::Cmyk, false, 75}, pixel));

  const auto picture = MakeJpeg(JpegRecipe{16, 16, JpegColour::Rgb, false, 60}, pixel);
  WriteFileBytes(root / "carrier.jpg",
                 veyla::testing::Concat({picture, veyla::testing::HiddenBlock(
                                                      veyla::ByteString{'h', 'i'}, "kvb", 0)}));

  // Progressive pictures for the DC scan reader: each sampling, DC split over scans of one
  // component and refined late, restart intervals, and arithmetic coding (libjpeg's).
  JpegRecipe grey{24, 16, JpegColour::Grey, true, 75};
  WriteFileBytes(root / "grey-progressive.jpg", MakeJpeg(grey, pixel));
  JpegRecipe full{24, 16, JpegColour::Rgb, true, 75};
  full.sampling = ChromaSampling::Full;
  full.scans = {{{0}, 0, 0, 0, 1}, {{0}, 1, 63, 0, 0}, {{1, 2}, 0, 0, 0, 0},
                {{0}, 0, 0, 1, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
  WriteFileBytes(root / "444-progressive-dc-split.jpg", MakeJpeg(full, pixel));
  JpegRecipe restarts{40, 24, JpegColour::Rgb, true, 75};
  restarts.restartInterval = 2;
  WriteFileBytes(root / "420-progressive-restarts.jpg", MakeJpeg(restarts, pixel));
  JpegRecipe halfWidth{24, 16, JpegColour::Rgb, true, 75};
  halfWidth.sampling = ChromaSampling::HalfWidth;
  halfWidth.restartInterval = 3;
  halfWidth.scans = full.scans;
  WriteFileBytes(root / "422-progressive-dc-split-restarts.jpg", MakeJpeg(halfWidth, pixel));
  JpegRecipe arithmetic{24, 16, JpegColour::Rgb, true, 75};
  arithmetic.arithmetic = true;
  WriteFileBytes(root / "progressive-arithmetic.jpg", MakeJpeg(arithmetic, pixel));

  QImage small(6, 4, QImage::Format_RGB32);
  small.fill(Qt::magenta);
  WriteFileBytes(root / "small.png", Encoded(small, "PNG"));
  WriteFileBytes(root / "small.bmp", Encoded(small, "BMP"));
  return 0;
}
