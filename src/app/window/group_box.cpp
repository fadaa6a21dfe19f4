#include "app/window/group_box.h"

#include <qdrawutil.h>

#include <QPainter>

namespace veyla::window {

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void GroupBox::paintEvent(QPaintEvent*) {
  // A sunken line with a light line beside it: the etched look of a dialog's group frame.
  QPainter painter(this);
  qDrawShadeRect(&painter, rect(), palette(), /*sunken=*/true, /*lineWidth=*/1);
}

}  // namespace veyla::window
