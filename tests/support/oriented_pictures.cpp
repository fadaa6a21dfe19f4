#include "support/oriented_pictures.h"

#include <algorithm>
#include <string_view>

namespace veyla::testing {

QuadrantColour ColourOfQuadrant(char letter) {
  switch (letter) {
    case 'R':
      return {220, 30, 30};
    case 'G':
      return {30, 200, 30};
    case 'B':
      return {30, 30, 220};
    default:
      return {230, 220, 30};
  }
}

char StoredQuadrant(int x, int y, int width, int height) {
  if (y < height / 2) return x < width / 2 ? 'R' : 'G';
  return x < width / 2 ? 'B' : 'Y';
}

std::vector<std::uint8_t> OrientationTiff(int value, bool bigEndian) {
  const auto v = static_cast<std::uint8_t>(value);
  if (bigEndian) {
    return {'M',  'M',  0, 42, 0, 0, 0, 8,              // header, first directory at 8
            0,    1,                                    // one entry
            0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, v, 0, 0,  // orientation, SHORT, 1 value
            0,    0,    0, 0};                          // no next directory
  }
  return {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, v, 0, 0, 0, 0, 0, 0, 0};
}

std::vector<std::uint8_t> ExifBlock(const std::vector<std::uint8_t>& tiff) {
  constexpr std::size_t kMarkerLength = 6;  // "Exif", two zero bytes
  std::vector<std::uint8_t> block(kMarkerLength + tiff.size(), 0);
  const std::string_view name = "Exif";
  std::copy(name.begin(), name.end(), block.begin());
  std::copy(tiff.begin(), tiff.end(), block.begin() + kMarkerLength);
  return block;
}

std::vector<std::uint8_t> WithApp1(std::vector<std::uint8_t> jpeg,
                                   const std::vector<std::uint8_t>& payload) {
  const std::size_t length = payload.size() + 2;
  std::vector<std::uint8_t> segment{0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length & 0xFF)};
  segment.insert(segment.end(), payload.begin(), payload.end());
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

std::vector<OrientationCase> OrientationCases() {
  const auto exif = [](int value, bool bigEndian = false) {
    return ExifBlock(OrientationTiff(value, bigEndian));
  };
  std::vector<std::uint8_t> cutShort = exif(6);
  cutShort.resize(14);
  const std::string xmp = "http://ns.adobe.com/xap/1.0/";
  std::vector<std::uint8_t> xmpBlock(xmp.begin(), xmp.end());
  xmpBlock.push_back(0);
  const std::string xmpPacket = "<x:xmpmeta/>";
  xmpBlock.insert(xmpBlock.end(), xmpPacket.begin(), xmpPacket.end());
  return {
      {"1 upright", exif(1), false, "RGBY"},
      {"2 mirrored", exif(2), false, "GRYB"},
      {"3 upside down", exif(3), false, "YBGR"},
      {"4 mirrored vertically", exif(4), false, "BYRG"},
      {"5 transposed", exif(5), true, "RBGY"},
      {"6 turned clockwise", exif(6), true, "BRYG"},
      {"6, big-endian Exif", exif(6, true), true, "BRYG"},
      {"7 transversed", exif(7), true, "YGBR"},
      {"8 turned anticlockwise", exif(8), true, "GYRB"},
      {"no Exif", {}, false, "RGBY"},
      {"value 9: no orientation", exif(9), false, "RGBY"},
      {"Exif cut short", cutShort, false, "RGBY"},
      {"Exif directory past the end", ExifBlock({'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}), false,
       "RGBY"},
      {"XMP segment, not Exif", xmpBlock, false, "RGBY"},
  };
}

}  // namespace veyla::testing
