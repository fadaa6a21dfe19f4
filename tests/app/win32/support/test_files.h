#pragma once
// Files for the window's tests on Windows: a private folder removed afterwards, whole-file
// reads and writes that bypass the code under test, and pictures made with the system's own
// JPEG encoder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "common/byte_string.h"

namespace veyla::win32::testing {

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::wstring_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, const ByteString& bytes);
ByteString ReadBytes(const std::filesystem::path& path);

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};
using PixelAt = std::function<Colour(int x, int y)>;

// A colour JPEG of `width` × `height` pixels, made by the Windows Imaging Component.
ByteString MakeJpeg(int width, int height, const PixelAt& pixel);
ByteString MakeJpeg(int width, int height, Colour flat);

// A picture with detail everywhere (the colours run across both directions).
Colour DetailedPixel(int x, int y);

}  // namespace veyla::win32::testing
