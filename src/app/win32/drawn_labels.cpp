/*
 * Implements the two self-drawn label classes, the status line and the help text, with one message
 * handler, Handle, that takes the class's painter on every call. Each label window keeps a Label,
 * holding its copied colours and borrowed font, in GWLP_USERDATA from WM_NCCREATE until
 * WM_NCDESTROY. The help text's line breaks and spacing come from WrapText and LinePitch.
 * RegisterDrawnLabelClasses must succeed before either class's window is created.
 */
#include "app/win32/drawn_labels.h"

#include <new>
#include <string>
#include <vector>

#include "app/shell/control_table.h"
#include "app/shell/gradient.h"
#include "app/win32/event_guard.h"
#include "app/win32/gdi_object.h"
#include "app/win32/wrapped_text.h"

namespace veyla::win32 {
namespace {

using shell::ControlColours;
using shell::Rgb;

COLORREF ToColorRef(const Rgb& rgb) {
  return RGB(rgb.red, rgb.green, rgb.blue);
}

// A label's colours, copied from the creation parameters, and its current font.
struct Label {
  ControlColours colours;
  HFONT font = nullptr;  // not owned; nullptr: the system font
};

// Null before WM_NCCREATE has run and after WM_NCDESTROY.
Label* LabelOf(HWND handle) {
  return reinterpret_cast<Label*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

std::wstring TextOf(HWND handle) {
  // One extra character holds the terminating null; the resize keeps only the characters copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
  return text;
}

void PaintStatusLine(HWND handle, const Label& label, HDC dc) {
  RECT outer;
  GetClientRect(handle, &outer);
  if (label.colours.background) {
    GdiObject<HBRUSH> background(CreateSolidBrush(ToColorRef(*label.colours.background)));
    FillRect(dc, &outer, background.get());
  }
  FrameRect(dc, &outer, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  // One pixel of line, one of space, then the text.
  RECT inner{outer.left + 2, outer.top + 1, outer.right - 1, outer.bottom - 1};
  // Saving the DC lets RestoreDC undo the clip, font and colours, including on a DC handed in by
  // WM_PRINTCLIENT.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  SelectObject(dc, label.font != nullptr ? label.font : GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, ToColorRef(label.colours.text));
  SetBkMode(dc, TRANSPARENT);
  std::wstring text = TextOf(handle);
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &inner,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RestoreDC(dc, saved);
}

// One row of the gradient, stretched down the client area.
void PaintGradient(HDC dc, const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) {
    return;
  }
  std::vector<RGBQUAD> row(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    const Rgb colour = shell::GradientColumnColour(x, width);
    row[static_cast<std::size_t>(x)] = {colour.blue, colour.green, colour.red, 0};
  }
  // A single 32-bit uncompressed row; with one row, the bottom-up order a positive height gives
  // makes no difference.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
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
  const int pitch = LinePitch(dc);
  int top = area.top;
  // Lines start at the top-left corner and are set one LinePitch apart.
  for (const std::wstring& line : WrapText(dc, TextOf(handle), area.right - area.left)) {
    // Stops at the first line that would start at or below the bottom edge.
    if (top >= area.bottom) {
      break;
    }
    TextOutW(dc, area.left, top, line.data(), static_cast<int>(line.size()));
    top += pitch;
  }
  RestoreDC(dc, saved);
}

using Painter = void (*)(HWND, const Label&, HDC);

LRESULT Handle(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, Painter paint) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      const auto* colours = static_cast<const ControlColours*>(create->lpCreateParams);
      // Null colours give default colours; a failed allocation returns FALSE, which makes
      // CreateWindowExW fail.
      auto* label = new (std::nothrow) Label{colours != nullptr ? *colours : ControlColours{}};
      if (label == nullptr) {
        return FALSE;
      }
      SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(label));
      // Breaking out lets DefWindowProcW finish WM_NCCREATE, including storing the window text.
      break;
    }
    case WM_NCDESTROY:
      // The Label is deleted on the window's last message, and the slot is cleared so later reads
      // get null.
      delete LabelOf(handle);
      SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
      break;
    case WM_NCHITTEST:
      // Mouse messages go to the window beneath, so labels never take clicks.
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel
    case WM_SETFONT:
      // The font is stored without being owned; a nonzero LOWORD of lParam asks for a redraw.
      LabelOf(handle)->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam) != 0) {
        InvalidateRect(handle, nullptr, FALSE);
      }
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(LabelOf(handle)->font);
    case WM_SETTEXT: {
      // The default procedure stores the text, and the label is then invalidated so it repaints
      // with it.
      const LRESULT result = DefWindowProcW(handle, message, wParam, lParam);
      InvalidateRect(handle, nullptr, FALSE);
      return result;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle, &ps);
      paint(handle, *LabelOf(handle), dc);
      EndPaint(handle, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      // WM_PRINTCLIENT paints into the device context passed in wParam.
      paint(handle, *LabelOf(handle), reinterpret_cast<HDC>(wParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

LRESULT CALLBACK StatusLineProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  // GuardEvent wraps every message passed to the handler.
  return GuardEvent([&] { return Handle(handle, message, wParam, lParam, PaintStatusLine); });
}

LRESULT CALLBACK HelpTextProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardEvent([&] { return Handle(handle, message, wParam, lParam, PaintHelpText); });
}

bool Register(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  // A class that already exists counts as registered.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool RegisterDrawnLabelClasses(HINSTANCE instance) {
  // If the status line's class fails, the help text's class is not attempted.
  return Register(instance, kStatusLineClass, StatusLineProcedure) &&
         Register(instance, kHelpTextClass, HelpTextProcedure);
}

}  // namespace veyla::win32
