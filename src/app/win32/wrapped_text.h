#pragma once
// Text laid out in lines for the help text: broken at its line breaks ("\r\n", or a lone "\n"
// or "\r") and wrapped to a width as the device context's font measures it. A line is broken
// after a space where that keeps a Latin word whole, else between any two characters, as
// Chinese has no spaces; the space at a break is dropped. A surrogate pair is never split.
//
// Lines are set one character height apart (the font's cell less its internal leading), as
// SimSun sets them, so a face with a taller cell fits as many lines.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace veyla::win32 {

std::vector<std::wstring> WrapText(HDC dc, std::wstring_view text, int width);

int LinePitch(HDC dc);

}  // namespace veyla::win32
