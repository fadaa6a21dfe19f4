/*
 * Implements the window classes the program paints itself: two labels (status line and help text)
 * sharing one Label record whose painter is a template argument, and the picture box. Each window
 * procedure runs inside GuardEvent and passes creation, destruction, erasing and painting to
 * HandleDrawn. HandleDrawn keeps the control's object in GWLP_USERDATA from WM_NCCREATE to
 * WM_NCDESTROY. The help text is laid out by WrapText, which splits at line breaks, with
 * WrapParagraph measuring each paragraph and BreakAt choosing each break. The picture box decodes
 * its file at its client size, copies the pixels into a DIB section and alpha-blends them into the
 * fitted rectangle. RegisterDrawnControlClasses must succeed before any window of these classes is
 * created.
 */
#include "app/win32/drawn_controls.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <new>
#include <vector>

#include "app/shell/control_table.h"
#include "app/win32/win32_toolkit.h"
#include "picture/picture_decoder.h"
#include "picture/picture_fit.h"
#include "platform/file.h"

namespace veyla::win32 {
namespace {

using shell::ControlColours;
using shell::Rgb;

// Only ASCII letters and digits count as part of a word, so Chinese characters never hold a line
// together and can be split between any two.
bool InLatinWord(wchar_t c) {
  return c < 0x80 && std::iswalnum(static_cast<wint_t>(c)) != 0;
}

// Where a line of `rest` (wider than `width`) ends, and where the next one begins.
struct Break {
  std::size_t length;
  std::size_t next;
};

// GetTextExtentExPointW reports in `fit` how many characters fit in `width`. The count is clamped
// to at least 1, so every line takes a character even when the first one is wider than the line,
// and the wrapping loop always advances.
Break BreakAt(HDC dc, std::wstring_view rest, int width) {
  int fit = 0;
  SIZE size{};
  GetTextExtentExPointW(dc, rest.data(), static_cast<int>(rest.size()), width, &fit, nullptr,
                        &size);
  std::size_t count =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(fit, 0)), 1, rest.size());
  // If the break would fall between a high and a low surrogate, it moves back one; when that would
  // leave nothing (count 1), it moves forward to take the whole pair.
  if (count < rest.size() && IS_LOW_SURROGATE(rest[count])) {
    count = count > 1 ? count - 1 : count + 1;
  }
  // When the break would cut a Latin word, it moves back to the last space. For example, "hello
  // world" with room for "hello wo" gives count 8; 'o' and 'r' are both word characters, so the
  // space at 5 gives the line "hello" and the next line starts at 6 with "world". A space at 0 is
  // ignored so the line is never empty.
  if (count < rest.size() && InLatinWord(rest[count - 1]) && InLatinWord(rest[count])) {
    const std::size_t space = rest.substr(0, count).find_last_of(L' ');
    if (space != std::wstring_view::npos && space > 0) {
      return {space, space + 1};
    }
  }
  return {count, count};
}

// Breaks off lines until the remainder fits; an empty paragraph measures 0 wide and adds one empty
// line, so blank lines keep their height.
void WrapParagraph(HDC dc, std::wstring_view rest, int width, std::vector<std::wstring>& lines) {
  for (;;) {
    SIZE size{};
    GetTextExtentPoint32W(dc, rest.data(), static_cast<int>(rest.size()), &size);
    if (size.cx <= width) {
      lines.emplace_back(rest);
      return;
    }
    const Break line = BreakAt(dc, rest, width);
    lines.emplace_back(rest.substr(0, line.length));
    // The empty check covers a break that used up the whole remainder, so no empty line is added
    // after it.
    rest.remove_prefix(line.next);
    if (rest.empty()) {
      return;
    }
  }
}

// A label window's own state: its handle, its colours copied at creation, its painter and the font
// WM_SETFONT last gave it.
struct Label {
  using Painter = void (*)(HWND, const Label&, HDC);

  HWND handle;
  ControlColours colours;
  Painter paint;
  HFONT font = nullptr;  // not owned; nullptr: the system font

  // Paint forwards to the painter the window's class was registered with.
  void Paint(HDC dc) const { paint(handle, *this, dc); }
};

// The background is filled only when the colours set one; the black frame always follows on the
// outer pixel ring.
void PaintStatusLine(HWND handle, const Label& label, HDC dc) {
  RECT outer;
  GetClientRect(handle, &outer);
  if (label.colours.background) {
    GdiObject<HBRUSH> background(CreateSolidBrush(ToColorRef(*label.colours.background)));
    FillRect(dc, &outer, background.get());
  }
  FrameRect(dc, &outer, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  // Clipping to the inner area keeps long text from drawing over the frame.
  RECT inner = StatusLineTextArea(outer);
  // SaveDC and RestoreDC undo the clip, font, colour and background mode, so a DC passed in by
  // WM_PRINTCLIENT is returned as it came.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  SelectObject(dc, label.font != nullptr ? label.font : GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, ToColorRef(label.colours.text));
  SetBkMode(dc, TRANSPARENT);
  std::wstring text = WindowText(handle);
  // DT_NOPREFIX shows '&' as itself instead of underlining the next character.
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &inner,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RestoreDC(dc, saved);
}

// The header of a 32-bit bitmap `width` pixels wide and `height` high (top-down when negative).
BITMAPINFO Dib32(int width, int height) {
  BITMAPINFO info{};
  // One plane, 32 bits per pixel and BI_RGB (uncompressed); the rest of the header stays zero.
  info.bmiHeader = {sizeof(info.bmiHeader), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return info;
}

// One row of the gradient, stretched down the client area.
void PaintGradient(HDC dc, const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // An empty or inverted area returns before a zero-length row is made.
  if (width <= 0 || height <= 0) {
    return;
  }
  // Each column gets one colour in RGBQUAD's blue, green, red order; StretchDIBits then stretches
  // the single row down to the full height.
  std::vector<RGBQUAD> row(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    const Rgb colour = shell::GradientColumnColour(x, width);
    row[static_cast<std::size_t>(x)] = {colour.blue, colour.green, colour.red, 0};
  }
  const BITMAPINFO info = Dib32(width, 1);
  StretchDIBits(dc, area.left, area.top, width, height, 0, 0, width, 1, row.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

void PaintHelpText(HWND handle, const Label& label, HDC dc) {
  RECT area;
  GetClientRect(handle, &area);
  PaintGradient(dc, area);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SelectObject(dc, label.font != nullptr ? label.font : GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, ToColorRef(label.colours.text));
  SetBkMode(dc, TRANSPARENT);
  // Lines are set `pitch` apart, starting at the top edge.
  const int pitch = LinePitch(dc);
  int top = area.top;
  for (const std::wstring& line : WrapText(dc, WindowText(handle), area.right - area.left)) {
    // Stops once a line would start at or below the bottom; a last line cut by the bottom edge is
    // clipped.
    if (top >= area.bottom) {
      break;
    }
    TextOutW(dc, area.left, top, line.data(), static_cast<int>(line.size()));
    top += pitch;
  }
  RestoreDC(dc, saved);
}

// A top-down 32-bit bitmap holding the picture's pixels; nullptr when the system has no room.
// The pixels' layout is a 32-bit DIB's on Windows' little-endian machines.
GdiObject<HBITMAP> MakeBitmap(const picture::Pixels& picture) {
  // The negative height makes the bitmap top-down, so its first row is the picture's first row.
  const BITMAPINFO info = Dib32(picture.Width(), -picture.Height());
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Pixels are copied only when both the bitmap and its bits exist; otherwise the bitmap returned
  // is empty.
  if (bitmap && bits != nullptr) {
    std::memcpy(bits, picture.Data(), picture.SizeInBytes());
  }
  return bitmap;
}

// What every drawn control does alike: its `Control`, made by `make` when the window is
// created, lives behind the window's handle until the window goes, and paints every pixel.
// nullopt for the messages it leaves to the caller.
template <class Control, class Make>
std::optional<LRESULT> HandleDrawn(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                   Make make) {
  // The pointer is read before the switch; it is null until WM_NCCREATE has made the control.
  auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      control = make(*reinterpret_cast<const CREATESTRUCTW*>(lParam));
      if (control == nullptr) {
        // Returning FALSE from WM_NCCREATE makes CreateWindowExW fail.
        return FALSE;
      }
      SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
      // nullopt lets DefWindowProcW still handle WM_NCCREATE, which stores the window's text.
      return std::nullopt;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the window's last message; the object is deleted and the slot cleared so
      // any later read gets null.
      delete control;
      SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
      return std::nullopt;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      control->Paint(dc);
      EndPaint(handle, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      // WM_PRINTCLIENT paints into the device context given in wParam.
      control->Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    default:
      return std::nullopt;
  }
}

// Each painter gives its own instantiation, so each label class has its own WNDPROC with its
// painter built in.
template <Label::Painter paint>
LRESULT CALLBACK LabelProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardEvent([&]() -> LRESULT {
    auto* label = reinterpret_cast<Label*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    switch (message) {
      // HTTRANSPARENT passes mouse messages to the window beneath in the same thread.
      case WM_NCHITTEST:
        return HTTRANSPARENT;
      case WM_SETFONT:
        // The font is borrowed, not owned; a nonzero LOWORD of lParam asks for a redraw.
        label->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam) != 0) {
          InvalidateRect(handle, nullptr, FALSE);
        }
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(label->font);
      case WM_SETTEXT: {
        // DefWindowProcW stores the text first; the invalidation then repaints the label with it.
        const LRESULT result = DefWindowProcW(handle, message, wParam, lParam);
        InvalidateRect(handle, nullptr, FALSE);
        return result;
      }
      default:
        break;
    }
    // The colours pointed to by lpCreateParams are copied, and a null pointer gives default
    // colours. A failed nothrow allocation returns null, which makes creation fail.
    const auto make = [handle](const CREATESTRUCTW& create) {
      const auto* colours = static_cast<const ControlColours*>(create.lpCreateParams);
      return new (std::nothrow)
          Label{handle, colours != nullptr ? *colours : ControlColours{}, paint};
    };
    if (const std::optional<LRESULT> handled =
            HandleDrawn<Label>(handle, message, wParam, lParam, make)) {
      return *handled;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
  });
}

// The picture box ignores its creation parameters and starts with no picture.
LRESULT CALLBACK PictureBoxProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardEvent([&]() -> LRESULT {
    const auto make = [handle](const CREATESTRUCTW&) {
      return new (std::nothrow) PictureBox(handle);
    };
    if (const std::optional<LRESULT> handled =
            HandleDrawn<PictureBox>(handle, message, wParam, lParam, make)) {
      return *handled;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
  });
}

}  // namespace

bool RegisterWindowClass(WNDCLASSEXW windowClass) {
  windowClass.cbSize = sizeof(windowClass);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class already registered counts as success, so registering twice in one process still
  // returns true.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Stops at the first class that fails; classes registered before it stay registered.
bool RegisterDrawnControlClasses(HINSTANCE instance) {
  const std::pair<const wchar_t*, WNDPROC> classes[] = {
      {kStatusLineClass, LabelProcedure<PaintStatusLine>},
      {kHelpTextClass, LabelProcedure<PaintHelpText>},
      {kPictureBoxClass, PictureBoxProcedure}};
  for (const auto& [name, procedure] : classes) {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    if (!RegisterWindowClass(windowClass)) {
      return false;
    }
  }
  return true;
}

COLORREF ToColorRef(const Rgb& rgb) {
  // RGB packs the channels as 0x00BBGGRR.
  return RGB(rgb.red, rgb.green, rgb.blue);
}

std::wstring WindowText(HWND handle) {
  // One extra character holds the null that GetWindowTextW writes; the resize then keeps only the
  // characters it copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The class name is checked first, so the user data of another class's window is never read as a
// PictureBox; a name longer than the buffer is cut off and fails the comparison.
PictureBox* PictureBox::FromHandle(HWND handle) {
  wchar_t className[64] = {};
  if (handle == nullptr || GetClassNameW(handle, className, 64) == 0 ||
      std::wcscmp(className, kPictureBoxClass) != 0) {
    return nullptr;
  }
  return reinterpret_cast<PictureBox*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

void PictureBox::Refit() {
  // Only a box showing a picture reopens its file; an empty box stays empty.
  if (picture_) {
    ShowPictureFile(std::filesystem::path(file_));
  }
}

void PictureBox::ShowPictureFile(const std::filesystem::path& file) {
  // The old picture and bitmap are dropped before the file is opened, so any failure below leaves
  // the box empty.
  file_ = file;
  picture_.reset();
  bitmap_.reset();
  auto opened = platform::File::OpenForReading(file);
  if (opened) {
    const RECT inner = InnerArea();
    // The picture is decoded at the inner area's size in pixels.
    picture_ = picture::DecodePictureFile(opened.value(),
                                          {inner.right - inner.left, inner.bottom - inner.top});
  }
  if (picture_) {
    bitmap_ = MakeBitmap(picture_->image);
    // If no bitmap can be made, the decoded picture is dropped too, so HasPicture is false
    // whenever there is nothing to draw.
    if (!bitmap_) {
      picture_.reset();
    }
  }
  // The box is invalidated even after a failure, so an old picture is painted over.
  InvalidateRect(handle_, nullptr, FALSE);
}

RECT PictureBox::InnerArea() const {
  RECT inner{};
  GetClientRect(handle_, &inner);
  return inner;
}

RECT PictureBox::PictureArea() const {
  if (!picture_) {
    return {};
  }
  const RECT inner = InnerArea();
  // The fit uses the picture's original size, so its aspect ratio comes from the file rather than
  // from the decoded size.
  const picture::PictureRect fitted =
      picture::FitPicture(inner.right - inner.left, inner.bottom - inner.top,
                          picture_->originalWidth, picture_->originalHeight);
  return {inner.left + fitted.x, inner.top + fitted.y, inner.left + fitted.x + fitted.width,
          inner.top + fitted.y + fitted.height};
}

void PictureBox::Paint(HDC dc) const {
  const RECT inner = InnerArea();
  // The whole inner area is filled first, so the margins around a fitted picture are button-face
  // colour.
  FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  const RECT area = PictureArea();
  if (!bitmap_ || IsRectEmpty(&area)) {
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  const HGDIOBJ previous = SelectObject(memory, bitmap_.get());
  // With AC_SRC_ALPHA, AlphaBlend takes each pixel's alpha as premultiplied and stretches the
  // decoded size to the fitted area.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, 0, 0,
             picture_->image.Width(), picture_->image.Height(), blend);
  // The previous bitmap is selected back before DeleteDC, so the picture's bitmap is not left
  // selected in the memory DC.
  SelectObject(memory, previous);
  DeleteDC(memory);
}

std::vector<std::wstring> WrapText(HDC dc, std::wstring_view text, int width) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (;;) {
    // Each paragraph ends at the next '\r' or '\n'; with none left, the substring takes the rest
    // of the text.
    const std::size_t end = text.find_first_of(L"\r\n", start);
    WrapParagraph(dc, text.substr(start, end == std::wstring_view::npos ? end : end - start), width,
                  lines);
    if (end == std::wstring_view::npos) {
      return lines;
    }
    // "\r\n" is skipped as one break and a lone '\r' or '\n' as one. For example, "a\r\n\nb" gives
    // the lines "a", "" and "b".
    start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
  }
}

int LinePitch(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // At least 1, so the line position always advances even when a font reports no height.
  return std::max(metrics.tmHeight - metrics.tmInternalLeading, 1L);
}

}  // namespace veyla::win32
