// The picture box's decoder on an arbitrary file: JPEG through libjpeg or the DC scan reader.
// Every input ends in a picture or in nothing. (The other formats are the window toolkit's.)
//
// Each input is shown three times: in the box's inner area; in an area so small that the eighth
// of any picture covers it, so that progressive pictures of a seed's size go to the DC scan
// reader (and what it turns down to libjpeg's buffered-image mode); and in one that a seed's size
// fills from 2/8 to 5/8, where libjpeg stops a progressive picture after the scans of its scale.

#include <cstddef>
#include <cstdint>
#include <string>

#include "input_file.h"
#include "picture/picture_decoder.h"
#include "platform/file.h"

namespace {

void Show(const std::string& path, int width, int height) {
  auto opened = veyla::platform::File::OpenForReading(path);
  if (!opened) return;
  (void)veyla::picture::DecodePictureFile(opened.value(), {width, height});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = veyla::fuzzing::WriteInputFile("picture", data, size);
  if (path.empty()) return 0;
  Show(path, 392, 192);  // the picture box's inner area
  Show(path, 2, 1);
  Show(path, 10, 6);
  return 0;
}
