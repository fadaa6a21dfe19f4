#pragma once
// The controls the window draws itself, each a window class of its own whose painting covers
// every pixel of its client area; the frame around a control comes from its window styles.
//
// The two labels, the status line (标签6) and the help text (标签7), show their window text;
// like every label they take no focus and let mouse clicks through to what lies beneath. Text
// that does not fit is cut off at the inner edge. CreateWindowExW's last argument points to
// the label's colours (shell::ControlColours); the label keeps a copy.
//
// Status line: light grey box with a thin black line; one line of blue-violet text,
// left-aligned and centred vertically, in the font WM_SETFONT gave it. Setting its text
// redraws it.
//
// Help text: the silver-pink-grey gradient (control_table.h) across its client area, teal text
// wrapped to the width from the top-left corner down (WrapText below).
//
// The picture box (图片框2): filled with the window's background colour, showing one picture
// fitted into its client area (picture/picture_fit.h), decoded at the device pixels it is
// drawn at. It starts empty.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/control_table.h"
#include "app/win32/gdi_object.h"
#include "picture/decoded_picture.h"

namespace veyla::win32 {

inline constexpr wchar_t kStatusLineClass[] = L"Veyla.StatusLine";
inline constexpr wchar_t kHelpTextClass[] = L"Veyla.HelpText";
inline constexpr wchar_t kPictureBoxClass[] = L"Veyla.PictureBox";

// Registers `windowClass` (its size and an arrow cursor filled in here); true when it is (or
// was already) registered.
bool RegisterWindowClass(WNDCLASSEXW windowClass);

// Registers the three classes for this module; true when they are (or were already).
bool RegisterDrawnControlClasses(HINSTANCE instance);

COLORREF ToColorRef(const shell::Rgb& rgb);

// Where the status line's text goes in its client area `client`: inside the line, one pixel of
// space before the text.
inline RECT StatusLineTextArea(const RECT& client) {
  return {client.left + 2, client.top + 1, client.right - 1, client.bottom - 1};
}

// A window's whole text.
std::wstring WindowText(HWND handle);

// Text laid out in lines for the help text: broken at its line breaks ("\r\n", or a lone "\n"
// or "\r") and wrapped to a width as the device context's font measures it. A line is broken
// after a space where that keeps a Latin word whole, else between any two characters, as
// Chinese has no spaces; the space at a break is dropped. A surrogate pair is never split.
std::vector<std::wstring> WrapText(HDC dc, std::wstring_view text, int width);

// Lines are set one character height apart (the font's cell less its internal leading), as
// SimSun sets them, so a face with a taller cell fits as many lines.
int LinePitch(HDC dc);

class PictureBox {
 public:
  // The box behind a window of the class; nullptr for any other window.
  static PictureBox* FromHandle(HWND handle);

  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  // Drops the picture shown, then shows the one held in `file`. A file that cannot be opened
  // (missing, not a regular file, the empty path) or holds no picture it recognises
  // leaves the box empty.
  void ShowPictureFile(const std::filesystem::path& file);
  // Decodes the picture shown again for the box's size, after that has changed.
  void Refit();

  bool HasPicture() const { return picture_.has_value(); }
  // The picture at its drawn size; nullptr without one.
  const picture::DecodedPicture* Picture() const { return picture_ ? &*picture_ : nullptr; }
  // The client area, inside the frame.
  RECT InnerArea() const;
  // Where the picture is drawn, in client coordinates; empty without one.
  RECT PictureArea() const;

  // For the window procedure, which makes the box when its window is created.
  explicit PictureBox(HWND handle) : handle_(handle) {}
  void Paint(HDC dc) const;

 private:
  HWND handle_;
  std::filesystem::path file_;
  std::optional<picture::DecodedPicture> picture_;
  GdiObject<HBITMAP> bitmap_;  // the picture as a bitmap the screen can take
};

}  // namespace veyla::win32
