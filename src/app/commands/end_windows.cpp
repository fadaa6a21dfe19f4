#include "app/commands/end_windows.h"

#include <algorithm>

namespace veyla::app {

Result<const EndWindows::Window*> EndWindows::Filled(Window& window, std::uint64_t from) {
  if (!window.read) {
    window.from = from;
    window.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - from)));
    auto got = file_.ReadAt(from, window.bytes);
    if (!got) return got.error();
    window.bytes.resize(got.value());
    window.read = true;
  }
  return &window;
}

Result<std::size_t> EndWindows::Read(std::uint64_t offset, std::span<std::uint8_t> into) {
  const std::uint64_t lastFrom = size_ - std::min<std::uint64_t>(size_, kWindow);
  // A small file lies wholly in the last window, which then serves the first bytes too.
  const bool inLast = offset >= lastFrom;
  const bool inFirst = offset + into.size() <= kWindow;
  if (!inLast && !inFirst) return file_.ReadAt(offset, into);
  auto window = inLast ? Filled(last_, lastFrom) : Filled(first_, 0);
  if (!window) return window.error();
  const ByteString& bytes = window.value()->bytes;
  const std::uint64_t at = offset - window.value()->from;
  if (at >= bytes.size()) return std::size_t{0};
  const std::size_t count = std::min(into.size(), bytes.size() - static_cast<std::size_t>(at));
  // A read that runs past the first window goes to the file as a whole.
  if (!inLast && count < into.size()) return file_.ReadAt(offset, into);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, into.begin());
  return count;
}

}  // namespace veyla::app
