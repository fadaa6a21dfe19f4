#pragma once
// The picture box (图片框2): a window class of its own, filled with the window's background
// colour, showing one picture fitted into its client area (picture/picture_fit.h); the
// frame around it comes from its window styles. It starts empty.

#include <windows.h>

#include <filesystem>
#include <optional>

#include "app/win32/gdi_object.h"
#include "picture/decoded_picture.h"

namespace veyla::win32 {

inline constexpr wchar_t kPictureBoxClass[] = L"Veyla.PictureBox";

class PictureBox {
 public:
  // Registers the class for this module; true when it is (or was already) registered.
  static bool RegisterClass(HINSTANCE instance);
  // The box behind a window of the class; nullptr for any other window.
  static PictureBox* FromHandle(HWND handle);

  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  // Drops the picture shown, then shows the one held in `file`. A file that cannot be opened
  // (missing, not a regular file, the empty path) or holds no picture it recognises
  // leaves the box empty.
  void ShowPictureFile(const std::filesystem::path& file);

  bool HasPicture() const { return picture_.has_value(); }
  // The picture at its drawn size; nullptr without one.
  const picture::DecodedPicture* Picture() const { return picture_ ? &*picture_ : nullptr; }
  // The client area, inside the frame.
  RECT InnerArea() const;
  // Where the picture is drawn, in client coordinates; empty without one.
  RECT PictureArea() const;

 private:
  explicit PictureBox(HWND handle) : handle_(handle) {}
  static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc) const;

  HWND handle_;
  std::optional<picture::DecodedPicture> picture_;
  GdiObject<HBITMAP> bitmap_;  // the picture as a bitmap the screen can take
};

}  // namespace veyla::win32
