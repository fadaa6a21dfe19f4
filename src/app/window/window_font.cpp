/*
 * Builds the window's font: the listed families in order of preference, at kWindowFontPixels, with
 * a serif hint for when none of them is installed.
 */
#include "app/window/window_font.h"

#include <QStringList>

namespace veyla::window {

QFont WindowDefaultFont() {
  QFont font;
  font.setFamilies(
      {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")});
  font.setPixelSize(kWindowFontPixels);
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::Serif);
  return font;
}

}  // namespace veyla::window
