/*
 * Builds the page's window definition as one JSON object: title, window name, client size, the
 * three gradient colours, every control row in table order, the focus cycle's names and the texts
 * the page's script shows itself. The text is built by string concatenation: every string goes
 * through Quoted and every colour through Colour, which writes it as a CSS "rgb(r,g,b)" string.
 */
#include <string>
#include <string_view>

#include "app/commands/status_texts.h"
#include "app/shell/control_table.h"
#include "app/web/page_texts.h"

namespace veyla::web {

namespace {

using shell::ControlKind;
using shell::Rgb;

// Gives the kind name the page's script reads for each control kind.
std::string_view KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "label";
    case ControlKind::StatusLine: return "status";
    case ControlKind::HelpText: return "help";
    case ControlKind::MultiLineEdit: return "multiline";
    case ControlKind::LineEdit: return "line";
    case ControlKind::MaskedLineEdit: return "masked";
    case ControlKind::PushButton: return "button";
    case ControlKind::GroupBox: return "group";
    case ControlKind::PictureBox: return "picture";
    case ControlKind::FileDialog: return "dialog";
  }
  // A value outside the listed kinds is written as a label.
  return "label";
}

// A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  // Bytes are taken one at a time; every byte of a multi-byte UTF-8 character is 0x80 or above, so
  // such characters pass through unchanged.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      constexpr std::string_view kHex = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// For example, {255, 192, 203} becomes the quoted string "rgb(255,192,203)".
std::string Colour(const Rgb& rgb) {
  return "\"rgb(" + std::to_string(rgb.red) + "," + std::to_string(rgb.green) + "," +
         std::to_string(rgb.blue) + ")\"";
}

}  // namespace

std::string WindowDefinitionJson() {
  std::string json = "{\"title\":" + Quoted(shell::kWindowTitle) +
                     ",\"window\":" + Quoted(shell::kWindowName) +
                     ",\"width\":" + std::to_string(shell::kClientWidth) +
                     ",\"height\":" + std::to_string(shell::kClientHeight) + ",\"gradient\":[" +
                     Colour(shell::kGradientSilver) + "," + Colour(shell::kGradientPink) + "," +
                     Colour(shell::kGradientGrey) + "],\"controls\":[";
  // `first` keeps a comma from coming before the first object, and is reset for the focus list
  // below.
  bool first = true;
  for (const auto& control : shell::kControls) {
    json += first ? "{" : ",{";
    first = false;
    json += "\"name\":" + Quoted(control.name) + ",\"kind\":\"" +
            std::string(KindName(control.kind)) + "\",\"container\":" + Quoted(control.container) +
            ",\"x\":" + std::to_string(control.x) + ",\"y\":" + std::to_string(control.y) +
            ",\"width\":" + std::to_string(control.width) +
            ",\"height\":" + std::to_string(control.height) + ",\"text\":" + Quoted(control.text) +
            ",\"visible\":" + (control.visible ? "true" : "false");
    // "colour" appears only for a control that has colours, and "background" only when those
    // colours set one, so the script must treat both as optional.
    if (control.colours) {
      json += ",\"colour\":" + Colour(control.colours->text);
      if (control.colours->background) {
        json += ",\"background\":" + Colour(*control.colours->background);
      }
    }
    json += "}";
  }
  json += "],\"focus\":[";
  first = true;
  for (const auto name : shell::kFocusCycle) {
    json += (first ? "" : ",") + Quoted(name);
    first = false;
  }
  // The final "}}" closes both the texts object and the outer object.
  json += "],\"texts\":{\"chooseFirst\":" + Quoted(app::status::kChoosePictureFirst) +
          ",\"hidden\":" + Quoted(app::status::kHidden) +
          ",\"hiddenInDownload\":" + Quoted(kHiddenInDownload) +
          ",\"footer\":" + Quoted(kPhotoStaysHere) + "}}";
  return json;
}

}  // namespace veyla::web
