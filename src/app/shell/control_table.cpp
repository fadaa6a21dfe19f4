/*
 * Checks that a control table holds together, maps each edit box to its control's name, and
 * colours a horizontal gradient one column at a time. The gradient splits the width into two equal
 * segments between three stops and blends linearly within each. Columns past the last whole
 * segment take the last stop.
 */
#include "app/shell/control_table.h"

#include <array>
#include <set>

namespace veyla::shell {
namespace {

// The stops in order; the segments lie between neighbours.
constexpr std::array<Rgb, 3> kStops{kGradientSilver, kGradientPink, kGradientGrey};
constexpr int kSegments = static_cast<int>(kStops.size()) - 1;

std::uint8_t Blend(std::uint8_t from, std::uint8_t to, double t) {
  // Both ends lie in 0..255, so the blend does too; the cast cuts towards zero.
  return static_cast<std::uint8_t>(from + t * (static_cast<int>(to) - static_cast<int>(from)));
}

}  // namespace

bool HoldsTogether(std::span<const ControlDefinition> controls) {
  std::set<std::string_view> names;
  std::set<std::string_view> groups;
  int dialogs = 0;
  for (const ControlDefinition& control : controls) {
    // Names must be unique, and none may be the window's own.
    if (control.name == kWindowName || !names.insert(control.name).second) {
      return false;
    }
    if (control.kind == ControlKind::FileDialog && ++dialogs > 1) {
      return false;
    }
    if (control.kind == ControlKind::GroupBox) {
      // A group box sits directly in the window, so groups never nest.
      if (control.container != kWindowName) {
        return false;
      }
      groups.insert(control.name);
    }
  }
  // This runs as a second pass, so a control may come before the group box that holds it.
  for (const ControlDefinition& control : controls) {
    if (control.container != kWindowName && !groups.contains(control.container)) {
      return false;
    }
  }
  return true;
}

std::string_view ControlName(app::EditBox box) {
  switch (box) {
    case app::EditBox::Message:
      return control::kMessage;
    case app::EditBox::HidePassword:
      return control::kHidePassword;
    case app::EditBox::FileName:
      return control::kFileName;
    case app::EditBox::RevealedMessage:
      return control::kRevealedMessage;
    case app::EditBox::ReadPassword:
      return control::kReadPassword;
  }
  // Reached only for a value outside the enumerators: the empty name.
  return {};
}

Rgb GradientColumnColour(int x, int width) {
  if (x < 0) {
    x = 0;
  }
  const int segment = width / kSegments;
  // For width 200, segment is 100; x 150 gives index 1 and t 0.5, halfway from pink to grey. With
  // width 1, segment is 0 and every column is silver.
  const int index = segment == 0 ? 0 : x / segment;
  if (index >= kSegments) {
    return kStops[kSegments];
  }
  const double t = segment == 0 ? 0.0 : static_cast<double>(x % segment) / segment;
  const Rgb& from = kStops[static_cast<std::size_t>(index)];
  const Rgb& to = kStops[static_cast<std::size_t>(index) + 1];
  return {Blend(from.red, to.red, t), Blend(from.green, to.green, t), Blend(from.blue, to.blue, t)};
}

}  // namespace veyla::shell
