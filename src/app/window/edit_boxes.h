#pragma once
// The window's edit boxes. Multi-line boxes: framed, both scroll bars always shown, no
// wrapping (the box scrolls sideways), Enter starts a line, Tab moves the focus and never
// inserts a tab. Single-line boxes are Qt's, with their sunken frame; the masked one shows
// every character as "*".

#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/shell/control_table.h"

namespace veyla::window {

class MultiLineEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit MultiLineEdit(QWidget* parent);

 protected:
  bool event(QEvent* event) override;
};

// Single-line box; `masked` shows "*" for every character, whatever the platform's own mask.
QLineEdit* MakeLineEdit(bool masked, QWidget* parent);

// Text and background colours of an edit box.
void ApplyEditColours(QWidget& box, const shell::ControlColours& colours);

// An edit box shows its selection only while it has the focus; the selection itself stays and
// shows again when the focus comes back. Qt draws an unfocused selection (a multi-line box
// whose focus moved on, any box of a window that is not active) in the palette's inactive
// highlight colours, which this sets to the box's own text and background. Call after the
// box's colours are set.
void ShowSelectionOnlyWhileFocused(QWidget& box);

}  // namespace veyla::window
