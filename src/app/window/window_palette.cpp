/*
 * Builds a fixed light palette from a grey button face. The QPalette constructor fills the main
 * roles, and the remaining roles are set for the Active and Inactive groups. The Disabled group is
 * then copied from Active, with only its three text roles greyed.
 */
#include "app/window/window_palette.h"

namespace veyla::window {
namespace {

void SetEverywhere(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
  // Disabled is left out here because WindowPalette fills it afterwards from Active.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, role, colour);
  }
}

}  // namespace

QPalette WindowPalette() {
  // The shades derive from this grey: darker(160) gives about 149 and darker(120) about 199, while
  // lighter(150) is capped at 255.
  const QColor face(kButtonFaceGrey, kButtonFaceGrey, kButtonFaceGrey);
  // Light, dark and mid shades for frames and bevels, derived from the face as Qt does.
  QPalette palette(Qt::black, face, face.lighter(150), face.darker(160), face.darker(120),
                   Qt::black, Qt::white, Qt::white, face);
  SetEverywhere(palette, QPalette::ButtonText, Qt::black);
  SetEverywhere(palette, QPalette::Shadow, Qt::black);
  SetEverywhere(palette, QPalette::Midlight, face.lighter(110));
  SetEverywhere(palette, QPalette::Highlight, QColor(0, 120, 215));
  SetEverywhere(palette, QPalette::HighlightedText, Qt::white);
  SetEverywhere(palette, QPalette::Link, QColor(0, 0, 255));
  SetEverywhere(palette, QPalette::LinkVisited, QColor(128, 0, 128));
  SetEverywhere(palette, QPalette::AlternateBase, QColor(245, 245, 245));
  SetEverywhere(palette, QPalette::ToolTipBase, QColor(255, 255, 220));
  SetEverywhere(palette, QPalette::ToolTipText, Qt::black);
  SetEverywhere(palette, QPalette::PlaceholderText, QColor(128, 128, 128));
  // Disabled controls: grey text on the same backgrounds.
  const QColor greyed(120, 120, 120);
  // Looping up to NColorRoles covers every role, so the Disabled group keeps nothing from the
  // application's palette.
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto colourRole = static_cast<QPalette::ColorRole>(role);
    // Copying every role first makes disabled backgrounds, frames and highlights match the enabled
    // ones; only the text roles below differ.
    palette.setBrush(QPalette::Disabled, colourRole, palette.brush(QPalette::Active, colourRole));
  }
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, greyed);
  }
  return palette;
}

}  // namespace veyla::window
