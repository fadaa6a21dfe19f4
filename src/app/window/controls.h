#pragma once
// The window's controls, one Qt widget per kind of the control table (control_table.h), and
// the looks they share: the framed border, the window's palette and font.

#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QString>
#include <string_view>

#include "app/shell/control_table.h"

class QPainter;

namespace veyla::window {

// The one way UTF-8 text of the program (the control table, converted stored text) becomes a
// Qt string.
inline QString QStringFromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The "framed" border of the picture box, the help text and the multi-line edit boxes: a
// raised outer edge with a sunken edge inside it, a thick double border. Its width on each
// side, in pixels; the inner area starts this far in.
inline constexpr int kFramedBorderWidth = 4;

// The area inside the border of a control whose outer rectangle is `outer`.
QRect InsideFramedBorder(const QRect& outer);

// Draws the border along the edges of `outer`; the inside is left alone.
void PaintFramedBorder(QPainter& painter, const QRect& outer, const QPalette& palette);

// The window's colours, fixed whatever the desktop's theme: under a dark theme the window
// looks as it does under a light one. Black text on white in the edit boxes, black text on
// the window's background in the labels and on the buttons, the window's background a light
// grey button face (239, 239, 239). Controls with colours of their own (编辑框3, 标签6, 标签7)
// set them over this palette. Every role of every colour group is set, so nothing is taken
// from the application's palette.
QPalette WindowPalette();

// The window's default text face, which every control uses unless it has its own (the status
// line does). The window's controls are sized for a Song face at 12 pixels with 12-pixel lines:
// at those metrics the whole help text fits its label and every caption fits its control.
// Desktop defaults (a sans face with an 18-pixel CJK fallback line) cut the help text off.
//
// SimSun where it is installed; otherwise AR PL UMing CN (Debian: fonts-arphic-uming), a Ming
// face with the same 12-pixel line and half-width Latin letters.
QFont WindowDefaultFont();

// The widget of one row of the table in `container`, placed, coloured and hidden as the row
// says; nullptr for the file dialog, which is no widget.
//
// Labels: one line, left-aligned, centred vertically, on the window's background.
// Multi-line boxes: framed, both scroll bars always shown, no wrapping (the box scrolls
// sideways), Enter starts a line, Tab moves the focus and never inserts a tab. Single-line
// boxes are Qt's, with their sunken frame; the masked one shows every character as "*",
// whatever the platform's own mask. No edit box has a length limit. Every edit box shows its
// selection only while it has the focus; the selection itself stays and shows again when the
// focus comes back.
// Push buttons: never the default button, so Enter clicks none of them (Space and the mouse
// still do); the caption is centred and wraps onto a second line when it is wider than the
// button. Group boxes (分组框1, 分组框2): an etched frame without a title around their
// controls, and nothing else; a container only, no focus, no events of their own.
// The picture box: picture_box.h.
QWidget* MakeControl(const shell::ControlDefinition& control, QWidget* container);

// The two labels that draw themselves: the status line (标签6) and the help text (标签7).
// Both show their text and nothing else: no focus, no events of their own. Text that does not
// fit is cut off at the inner edge.
//
// The status line: light grey box with a thin black line; one line of blue-violet text,
// left-aligned and centred vertically, in a 14-pixel Song font: "宋体" (SimSun), normal
// weight; where SimSun is not installed, a Simplified Chinese Song (serif) face, then a sans
// one.
class StatusLine : public QLabel {
  Q_OBJECT

 public:
  StatusLine(const shell::ControlColours& colours, QWidget* parent);

  // Where the text goes: inside the line, one pixel of space before the text.
  QRect TextArea() const { return rect().adjusted(2, 1, -1, -1); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  shell::ControlColours colours_;
};

// The help text: framed; the silver-pink-grey gradient (control_table.h) behind teal text wrapped
// to the width, from the top-left corner down. Line breaks in the text are "\r\n".
class HelpText : public QLabel {
  Q_OBJECT

 public:
  HelpText(const shell::ControlColours& colours, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  shell::ControlColours colours_;
};

}  // namespace veyla::window
