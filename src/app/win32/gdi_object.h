#pragma once
// Ownership of GDI objects (fonts, brushes, bitmaps): deleted with the owner.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace veyla::win32 {

struct GdiObjectDeleter {
  void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};

template <class Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

}  // namespace veyla::win32
