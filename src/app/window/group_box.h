#pragma once
// The window's group boxes (分组框1, 分组框2): an etched frame without a title around their
// controls, and nothing else. The style's own group box fills its inside with a shade of its
// own, which would put the labels and the picture box on a different grey than the window.
// A container only: no focus, no events of its own.

#include <QGroupBox>

namespace veyla::window {

class GroupBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit GroupBox(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace veyla::window
