#pragma once
// Camera pictures that must be turned upright, the same for every system's decoder: a picture
// stored with red, green, blue and yellow quadrants (top-left, top-right, bottom-left,
// bottom-right) and an APP1 segment recording how the camera was held. Each case says how the
// picture must be shown: its corners give the quadrants as seen.

#include <cstdint>
#include <string>
#include <vector>

namespace veyla::testing {

struct QuadrantColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The colour of quadrant 'R', 'G', 'B' or 'Y'.
QuadrantColour ColourOfQuadrant(char letter);
// The letter of the quadrant (x, y) lies in, in a stored picture of `width` × `height`.
char StoredQuadrant(int x, int y, int width, int height);

// TIFF data of an Exif block whose first directory holds one entry: the orientation `value`.
std::vector<std::uint8_t> OrientationTiff(int value, bool bigEndian = false);
// An Exif APP1 payload: the "Exif" marker, then `tiff`.
std::vector<std::uint8_t> ExifBlock(const std::vector<std::uint8_t>& tiff);
// `jpeg` with an APP1 segment holding `payload` right after its start-of-image marker.
std::vector<std::uint8_t> WithApp1(std::vector<std::uint8_t> jpeg,
                                   const std::vector<std::uint8_t>& payload);

struct OrientationCase {
  std::string name;
  std::vector<std::uint8_t> app1;  // the APP1 payload; empty for no segment
  bool tall = false;               // shown with width and height swapped
  std::string corners;             // top-left, top-right, bottom-left, bottom-right
};

// The eight orientations (one also big-endian), and what must show the picture as stored: no
// Exif block, a value outside 1..8, a damaged block, an APP1 segment that is not Exif.
std::vector<OrientationCase> OrientationCases();

}  // namespace veyla::testing
