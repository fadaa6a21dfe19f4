/*
 * Splits text into paragraphs at its line breaks and wraps each to a pixel width: WrapParagraph
 * emits lines while the rest is too wide, and BreakAt picks each cut from the font's fit count.
 */
#include "app/win32/wrapped_text.h"

#include <algorithm>
#include <cwctype>

namespace veyla::win32 {
namespace {

bool InLatinWord(wchar_t c) {
  return c < 0x80 && std::iswalnum(static_cast<wint_t>(c)) != 0;
}

// Where a line of `rest` (wider than `width`) ends, and where the next one begins.
struct Break {
  std::size_t length;
  std::size_t next;
};

Break BreakAt(HDC dc, std::wstring_view rest, int width) {
  int fit = 0;
  SIZE size{};
  GetTextExtentExPointW(dc, rest.data(), static_cast<int>(rest.size()), width, &fit, nullptr,
                        &size);
  // At least one unit is taken even when none fits, so each pass shortens the rest and the loop
  // ends.
  std::size_t count =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(fit, 0)), 1, rest.size());
  if (count < rest.size() && IS_LOW_SURROGATE(rest[count])) {
    // A cut that lands just before a low surrogate moves back one unit, or forward one when moving
    // back would leave the line empty.
    count = count > 1 ? count - 1 : count + 1;
  }
  if (count < rest.size() && InLatinWord(rest[count - 1]) && InLatinWord(rest[count])) {
    const std::size_t space = rest.substr(0, count).find_last_of(L' ');
    // A space at index 0 is not used, as breaking there would give an empty line.
    if (space != std::wstring_view::npos && space > 0) {
      return {space, space + 1};
    }
  }
  return {count, count};
}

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
    rest.remove_prefix(line.next);
    if (rest.empty()) {
      return;
    }
  }
}

}  // namespace

std::vector<std::wstring> WrapText(HDC dc, std::wstring_view text, int width) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find_first_of(L"\r\n", start);
    WrapParagraph(dc, text.substr(start, end == std::wstring_view::npos ? end : end - start), width,
                  lines);
    if (end == std::wstring_view::npos) {
      return lines;
    }
    // For "a\r\nb" the break found at 1 is two units long, so the next paragraph starts at 3; text
    // ending in a break gives a last empty line.
    start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
  }
}

int LinePitch(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  return std::max(metrics.tmHeight - metrics.tmInternalLeading, 1L);
}

}  // namespace veyla::win32
