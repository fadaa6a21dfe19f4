/*
 * Paints the status line and the help text by hand and supplies the status line's font and the
 * Rgb-to-QColor conversion. Each label keeps its ControlColours and draws in paintEvent.
 */
#include "app/window/labels.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/shell/gradient.h"
#include "app/window/framed_border.h"

namespace veyla::window {

QColor ToQColor(const shell::Rgb& rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

QFont StatusLineFont() {
  QFont font;
  // Families are tried in order: SimSun under its Latin and its Chinese name, then the Noto serif
  // and sans CJK faces.
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                    QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
  // A pixel size, not points, so the height stays the same at any screen resolution.
  font.setPixelSize(14);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

StatusLine::StatusLine(const shell::ControlColours& colours, QWidget* parent)
    : QLabel(parent), colours_(colours) {
  // Plain text, so markup in the text is shown as written.
  setTextFormat(Qt::PlainText);
  setFont(StatusLineFont());
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect outer = rect();
  // Without a background colour the box is not filled here.
  if (colours_.background) {
    painter.fillRect(outer, ToQColor(*colours_.background));
  }
  painter.setPen(Qt::black);
  // Shrunk by one pixel on the right and bottom so the one-pixel line stays inside the widget.
  painter.drawRect(outer.adjusted(0, 0, -1, -1));

  // One pixel of line, one of space, then the text.
  const QRect inner = outer.adjusted(2, 1, -1, -1);
  // The clip cuts off text at the inner edge instead of letting it run over the line.
  painter.setClipRect(inner);
  painter.setPen(ToQColor(colours_.text));
  painter.setFont(font());
  painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

HelpText::HelpText(const shell::ControlColours& colours, QWidget* parent)
    : QLabel(parent), colours_(colours) {
  // No font is set, so the help text keeps the widget's font.
  setTextFormat(Qt::PlainText);
}

void HelpText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inner = InsideFramedBorder(rect());
  // One colour per column of device pixels, so the gradient is as fine on a high-density screen
  // as the screen is; the one-row image is stretched down the label.
  const auto columns =
      std::max(static_cast<int>(std::lround(inner.width() * devicePixelRatioF())), 1);
  QImage gradient(columns, 1, QImage::Format_RGB32);
  for (int x = 0; x < columns; ++x) {
    gradient.setPixelColor(x, 0, ToQColor(shell::GradientColumnColour(x, columns)));
  }
  painter.drawImage(QRectF(inner), gradient);
  // The border is painted after the gradient, so it lies on top of it.
  PaintFramedBorder(painter, rect(), palette());

  painter.setClipRect(inner);
  painter.setPen(ToQColor(colours_.text));
  painter.setFont(font());
  QString shown = text();
  // Each "\r\n" becomes a single newline before drawText wraps the text.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
}

}  // namespace veyla::window
