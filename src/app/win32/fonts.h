#pragma once
// The window's two fonts.
//
// Window font, the one every control uses unless it has its own: a Song face 12 pixels high,
// which the window's controls are sized for (every caption fits its control, and the help
// text, one character height per line, fits its label), as on a Simplified Chinese system:
// SimSun, else the Ming face AR PL UMing CN. Where neither is installed, the platform's
// user-interface font (the one message boxes use); and where that has no Chinese characters of
// its own (a system may link others in while drawing, but not every system does), the first
// installed face of kChineseUiFaces at the same size and weight.
//
// On a screen of more than 96 pixels per inch both are made at their sizes times the screen's
// scale (the platform's font as the system gives it for that scale).
//
// Status line font: "宋体" (SimSun) for Simplified Chinese, a character height of 14 pixels,
// normal weight, not italic, not underlined. Where SimSun is not installed the first
// installed face of kStatusLineFaces takes its place, and where none is, the system's choice
// for the Simplified Chinese character set.

#include <windows.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/win32/gdi_object.h"

namespace veyla::win32 {

// In order of preference. SimSun is named both ways because a system may know it by either.
inline constexpr std::array<std::wstring_view, 3> kWindowFaces{L"宋体", L"SimSun",
                                                               L"AR PL UMing CN"};
inline constexpr int kWindowFontPixels = 12;
inline constexpr std::array<std::wstring_view, 4> kChineseUiFaces{
    L"Microsoft YaHei UI", L"Microsoft YaHei", L"Noto Sans CJK SC", L"SimSun"};
inline constexpr std::array<std::wstring_view, 5> kStatusLineFaces{
    L"宋体", L"SimSun", L"NSimSun", L"Noto Serif CJK SC", L"Noto Sans CJK SC"};

inline constexpr int kStatusLineCharacterHeight = 14;

// The first of `faces` the system has installed for the Simplified Chinese character set;
// empty when it has none of them.
std::wstring FirstInstalledFace(std::span<const std::wstring_view> faces);

// True when `font` itself has a glyph for every character of `text`.
bool HasGlyphsFor(HFONT font, std::wstring_view text);

// The screen's pixels per inch at 100 %, the scale the sizes above are given at.
inline constexpr UINT kBaseDpi = USER_DEFAULT_SCREEN_DPI;

// `pixels` at the base scale as device pixels at `dpi`.
inline int Scaled(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kBaseDpi));
}

// Each at its pixel size scaled to `dpi`, so its characters are drawn sharp at that size.
GdiObject<HFONT> CreateWindowFont(UINT dpi = kBaseDpi);
GdiObject<HFONT> CreateStatusLineFont(UINT dpi = kBaseDpi);

}  // namespace veyla::win32
