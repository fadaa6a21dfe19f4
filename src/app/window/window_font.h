#pragma once
// The window's default text face, which every control uses unless it has its own (the status
// line does). The window's controls are sized for a Song face at 12 pixels with 12-pixel lines:
// at those metrics the whole help text fits its label and every caption fits its control.
// Desktop defaults (a sans face with an 18-pixel CJK fallback line) cut the help text off.
//
// SimSun where it is installed; otherwise AR PL UMing CN (Debian: fonts-arphic-uming), a Ming
// face with the same 12-pixel line and half-width Latin letters.

#include <QFont>

namespace veyla::window {

inline constexpr int kWindowFontPixels = 12;

QFont WindowDefaultFont();

}  // namespace veyla::window
