#include "platform/windows/wide_text.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace veyla::platform::windows {

namespace {

// The Windows conversion functions count in int; longer texts go through in pieces cut where
// no character is split.
constexpr std::size_t kPiece = std::size_t{1} << 30;

std::size_t Utf8PieceEnd(std::string_view utf8) {
  if (utf8.size() <= kPiece) return utf8.size();
  std::size_t end = kPiece;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return end;
}

std::size_t Utf16PieceEnd(std::wstring_view utf16) {
  if (utf16.size() <= kPiece) return utf16.size();
  const bool splitsPair = utf16[kPiece] >= 0xDC00 && utf16[kPiece] <= 0xDFFF;
  return splitsPair ? kPiece - 1 : kPiece;
}

void AppendUtf16(std::wstring& out, std::string_view utf8) {
  const int inLength = static_cast<int>(utf8.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLength, nullptr, 0);
  if (needed <= 0) throw std::runtime_error("MultiByteToWideChar");
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(needed));
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLength, out.data() + start, needed);
}

void AppendUtf8(std::string& out, std::wstring_view utf16) {
  const int inLength = static_cast<int>(utf16.size());
  const int needed =
      ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inLength, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) throw std::runtime_error("WideCharToMultiByte");
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(needed));
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inLength, out.data() + start, needed, nullptr,
                        nullptr);
}

}  // namespace

std::wstring Utf16FromUtf8(std::string_view utf8) {
  std::wstring out;
  while (!utf8.empty()) {
    const std::size_t end = Utf8PieceEnd(utf8);
    AppendUtf16(out, utf8.substr(0, end));
    utf8.remove_prefix(end);
  }
  return out;
}

std::string Utf8FromUtf16(std::wstring_view utf16) {
  std::string out;
  while (!utf16.empty()) {
    const std::size_t end = Utf16PieceEnd(utf16);
    AppendUtf8(out, utf16.substr(0, end));
    utf16.remove_prefix(end);
  }
  return out;
}

}  // namespace veyla::platform::windows
