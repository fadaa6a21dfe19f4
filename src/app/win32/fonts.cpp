/*
 * Finds installed faces by asking the screen's device context to enumerate each candidate for the
 * Simplified Chinese character set, and builds the window and status line fonts from the first
 * face found. CreateWindowFont falls back from the Song faces to the system's message font,
 * rescaled from the system's DPI to the window's. It then uses glyph indices to check whether that
 * font draws the sample characters itself, and otherwise swaps in a Chinese UI face with the same
 * metrics. Each helper takes and releases its own screen DC, so no GDI state lasts between calls.
 */
#include "app/win32/fonts.h"

#include <algorithm>
#include <vector>

namespace veyla::win32 {
namespace {

// Characters of the window's own texts, enough to tell whether a font writes Chinese.
constexpr std::wstring_view kChineseSample = L"图片浏览输入密码";

void SetFace(LOGFONTW& font, std::wstring_view face) {
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
  // One slot is kept for the terminator that the fill above already wrote, so a face longer than
  // the array allows is cut short rather than left unterminated.
  const std::size_t length = std::min(face.size(), std::size(font.lfFaceName) - 1);
  std::copy_n(face.begin(), length, font.lfFaceName);
}

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

bool IsInstalled(HDC screen, std::wstring_view face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = GB2312_CHARSET;
  SetFace(wanted, face);
  bool found = false;
  // The callback runs only for families that match both the name and GB2312_CHARSET, so `found`
  // stays false for a face installed without Chinese.
  EnumFontFamiliesExW(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// `face` (the system's choice when empty) for Simplified Chinese, normal weight. A negative
// height is the characters', a positive one the line's (the character cell's).
GdiObject<HFONT> CreateChineseFont(std::wstring_view face, LONG height) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  SetFace(font, face);
  return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

}  // namespace

std::wstring FirstInstalledFace(std::span<const std::wstring_view> faces) {
  HDC screen = GetDC(nullptr);
  std::wstring chosen;
  for (std::wstring_view face : faces) {
    if (IsInstalled(screen, face)) {
      chosen = face;
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  return chosen;
}

bool HasGlyphsFor(HFONT font, std::wstring_view text) {
  HDC screen = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(screen, font);
  std::vector<WORD> glyphs(text.size());
  const DWORD converted = GetGlyphIndicesW(screen, text.data(), static_cast<int>(text.size()),
                                           glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  // With GGI_MARK_NONEXISTING_GLYPHS a character the font lacks gets index 0xFFFF, so a single
  // such index, or a short conversion, counts as missing.
  return converted == text.size() &&
         std::none_of(glyphs.begin(), glyphs.end(), [](WORD glyph) { return glyph == 0xFFFF; });
}

GdiObject<HFONT> CreateWindowFont(UINT dpi) {
  if (const std::wstring song = FirstInstalledFace(kWindowFaces); !song.empty()) {
    return CreateChineseFont(song, -Scaled(kWindowFontPixels, dpi));
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    return nullptr;
  }
  // The system gives it for its own scale.
  metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                          static_cast<int>(GetDpiForSystem()));
  GdiObject<HFONT> font(CreateFontIndirectW(&metrics.lfMessageFont));
  if (font && HasGlyphsFor(font.get(), kChineseSample)) {
    return font;
  }
  const std::wstring chinese = FirstInstalledFace(kChineseUiFaces);
  if (chinese.empty()) {
    // With no Chinese face installed, the platform font is kept even without glyphs of its own, or
    // null if it could not be made.
    return font;
  }
  LOGFONTW replacement = metrics.lfMessageFont;
  SetFace(replacement, chinese);
  replacement.lfCharSet = GB2312_CHARSET;
  return GdiObject<HFONT>(CreateFontIndirectW(&replacement));
}

GdiObject<HFONT> CreateStatusLineFont(UINT dpi) {
  return CreateChineseFont(FirstInstalledFace(kStatusLineFaces),
                           -Scaled(kStatusLineCharacterHeight, dpi));
}

}  // namespace veyla::win32
