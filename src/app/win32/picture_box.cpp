/*
 * Implements the picture box's window class: registering it, finding the object behind a handle,
 * loading a file into a decoded picture and a 32-bit bitmap, and painting. The window procedure
 * creates the PictureBox at WM_NCCREATE, keeps its pointer in GWLP_USERDATA and deletes it at
 * WM_NCDESTROY, so the object lives exactly as long as its window. ShowPictureFile decodes for the
 * current client size and invalidates the window. Paint fills the client area with the button
 * face, then stretches the bitmap into PictureArea, which is fitted from the picture's original
 * size.
 */
#include "app/win32/picture_box.h"

#include <cstring>
#include <new>
#include <utility>

#include "app/win32/event_guard.h"
#include "picture/picture_decoder.h"
#include "picture/picture_fit.h"
#include "platform/file.h"

namespace veyla::win32 {
namespace {

// A top-down 32-bit bitmap holding the picture's pixels; nullptr when the system has no room.
// The pixels' layout is a 32-bit DIB's on Windows' little-endian machines.
GdiObject<HBITMAP> MakeBitmap(const picture::Pixels& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.Width();
  // A negative height makes the bitmap top-down (row 0 first), matching the pixels' row order, so
  // one memcpy fills it.
  info.bmiHeader.biHeight = -picture.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // When the system refuses the bitmap it comes back empty and nothing is copied.
  if (bitmap && bits != nullptr) {
    std::memcpy(bits, picture.Data(), picture.SizeInBytes());
  }
  return bitmap;
}

}  // namespace

bool PictureBox::RegisterClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kPictureBoxClass;
  // An already registered class counts as success, so registering twice does no harm.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

PictureBox* PictureBox::FromHandle(HWND handle) {
  wchar_t className[64] = {};
  // The class name is checked before the user data is read, because GWLP_USERDATA of any other
  // window may hold anything; a name longer than 63 characters is cut and never matches.
  if (handle == nullptr || GetClassNameW(handle, className, 64) == 0 ||
      std::wcscmp(className, kPictureBoxClass) != 0) {
    return nullptr;
  }
  return reinterpret_cast<PictureBox*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

void PictureBox::ShowPictureFile(const std::filesystem::path& file) {
  // Both are dropped first, so a failed load leaves the box empty rather than still showing the
  // previous picture.
  picture_.reset();
  bitmap_.reset();
  auto opened = platform::File::OpenForReading(file);
  if (opened) {
    const RECT inner = InnerArea();
    // The picture is decoded for the client size at this moment; a later resize does not decode it
    // again here.
    picture_ = picture::DecodePictureFile(opened.value(),
                                          {inner.right - inner.left, inner.bottom - inner.top});
  }
  if (picture_) {
    bitmap_ = MakeBitmap(picture_->image);
    // A picture that cannot become a bitmap is dropped too, so HasPicture agrees with what Paint
    // draws.
    if (!bitmap_) {
      picture_.reset();
    }
  }
  // FALSE skips erasing, since Paint covers the whole client area itself.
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
  const picture::PictureRect fitted =
      picture::FitPicture(inner.right - inner.left, inner.bottom - inner.top,
                          picture_->originalWidth, picture_->originalHeight);
  return {inner.left + fitted.x, inner.top + fitted.y, inner.left + fitted.x + fitted.width,
          inner.top + fitted.y + fitted.height};
}

void PictureBox::Paint(HDC dc) const {
  const RECT inner = InnerArea();
  FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  const RECT area = PictureArea();
  if (!bitmap_ || IsRectEmpty(&area)) {
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  const HGDIOBJ previous = SelectObject(memory, bitmap_.get());
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The source rectangle is the whole decoded bitmap, stretched to the fitted area; AC_SRC_ALPHA
  // blends with each pixel's own alpha, which AlphaBlend takes as premultiplied.
  AlphaBlend(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, 0, 0,
             picture_->image.Width(), picture_->image.Height(), blend);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

LRESULT CALLBACK PictureBox::Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardEvent([&]() -> LRESULT {
    // Null until WM_NCCREATE has stored the box; messages that arrive earlier go to
    // DefWindowProcW.
    auto* box = reinterpret_cast<PictureBox*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    switch (message) {
      case WM_NCCREATE:
        box = new (std::nothrow) PictureBox(handle);
        if (box == nullptr) {
          // FALSE from WM_NCCREATE makes the window's creation fail.
          return FALSE;
        }
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
        break;
      case WM_NCDESTROY:
        delete box;
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
        break;
      case WM_ERASEBKGND:
        return 1;  // painting covers every pixel
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle, &ps);
        box->Paint(dc);
        EndPaint(handle, &ps);
        return 0;
      }
      case WM_PRINTCLIENT:
        // WM_PRINTCLIENT draws the same content into the device context passed in wParam.
        box->Paint(reinterpret_cast<HDC>(wParam));
        return 0;
      default:
        break;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
  });
}

}  // namespace veyla::win32
