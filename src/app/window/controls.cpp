#include "app/window/controls.h"

#include <qdrawutil.h>

#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/shell/control_table.h"
#include "app/window/picture_box.h"

namespace veyla::window {
namespace {

constexpr int kButtonFaceGrey = 239;
constexpr int kWindowFontPixels = 12;
// Each of the framed border's two edges is two pixels wide.
constexpr int kEdgeWidth = kFramedBorderWidth / 2;

QColor ToQColor(const shell::Rgb& rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

void SetEverywhere(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, role, colour);
  }
}

QFont StatusLineFont() {
  QFont font;
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                    QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(14);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

// The style of a masked box: "*" as the mask, and never a moment where the last typed
// character is shown in clear.
class MaskStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) {
      return '*';
    }
    if (hint == SH_LineEdit_PasswordMaskDelay) {
      return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

class MultiLineEdit : public QPlainTextEdit {
 public:
  explicit MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    // A panel as wide as the framed border keeps the text and the scroll bars inside it;
    // event() then draws the framed border over the panel.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kFramedBorderWidth);
  }

 protected:
  bool event(QEvent* event) override {
    // Paint events of the box itself (not of its viewport) draw the frame and the corner
    // between the scroll bars; the border goes on top of them.
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint) {
      QPainter painter(this);
      PaintFramedBorder(painter, rect(), palette());
    }
    return handled;
  }
};

// Qt draws an unfocused selection (a multi-line box whose focus moved on, any box of a window
// that is not active) in the palette's inactive highlight colours, which this sets to the
// box's own text and background. Call after the box's colours are set.
void ShowSelectionOnlyWhileFocused(QWidget& box) {
  QPalette palette = box.palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Inactive, QPalette::Base));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Inactive, QPalette::Text));
  box.setPalette(palette);
}

void ApplyEditColours(QWidget& box, const shell::ControlColours& colours) {
  QPalette palette = box.palette();
  palette.setColor(QPalette::Text, ToQColor(colours.text));
  if (colours.background) {
    palette.setColor(QPalette::Base, ToQColor(*colours.background));
  }
  box.setPalette(palette);
}

class PushButton : public QPushButton {
 public:
  PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAutoDefault(false);
    setDefault(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The style draws the button without its caption; the caption is drawn here so that it can
    // wrap, which the style's own label never does.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(contents, Qt::AlignCenter | Qt::TextWordWrap, text());
  }
};

// The style's own group box fills its inside with a shade of its own, which would put the
// labels and the picture box on a different grey than the window.
class GroupBox : public QGroupBox {
 public:
  explicit GroupBox(QWidget* parent) : QGroupBox(parent) { setFocusPolicy(Qt::NoFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // A sunken line with a light line beside it: the etched look of a dialog's group frame.
    QPainter painter(this);
    qDrawShadeRect(&painter, rect(), palette(), /*sunken=*/true, /*lineWidth=*/1);
  }
};

QWidget* MakeWidget(const shell::ControlDefinition& control, QWidget* container) {
  const QString text = QStringFromUtf8(control.text);
  switch (control.kind) {
    case shell::ControlKind::Label: {
      auto* label = new QLabel(text, container);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // A label fills its area with the window's background before drawing its text.
      label->setAutoFillBackground(true);
      label->setBackgroundRole(QPalette::Window);
      return label;
    }
    case shell::ControlKind::StatusLine: {
      auto* label = new StatusLine(control.colours.value_or(shell::kStatusLineColours), container);
      label->setText(text);
      return label;
    }
    case shell::ControlKind::HelpText: {
      auto* label = new HelpText(control.colours.value_or(shell::kHelpTextColours), container);
      label->setText(text);
      return label;
    }
    case shell::ControlKind::MultiLineEdit: {
      auto* box = new MultiLineEdit(container);
      box->setPlainText(text);
      return box;
    }
    case shell::ControlKind::LineEdit:
    case shell::ControlKind::MaskedLineEdit: {
      auto* box = new QLineEdit(text, container);
      box->setMaxLength(std::numeric_limits<int>::max());  // Qt's default stops at 32,767
      if (control.kind == shell::ControlKind::MaskedLineEdit) {
        auto* style = new MaskStyle;
        style->setParent(box);
        box->setStyle(style);
        box->setEchoMode(QLineEdit::Password);
      }
      return box;
    }
    case shell::ControlKind::PushButton:
      return new PushButton(text, container);
    case shell::ControlKind::GroupBox:
      return new GroupBox(container);
    case shell::ControlKind::PictureBox:
      return new PictureBox(container);
    case shell::ControlKind::FileDialog:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

QRect InsideFramedBorder(const QRect& outer) {
  return outer.adjusted(kFramedBorderWidth, kFramedBorderWidth, -kFramedBorderWidth,
                        -kFramedBorderWidth);
}

void PaintFramedBorder(QPainter& painter, const QRect& outer, const QPalette& palette) {
  qDrawWinPanel(&painter, outer, palette, /*sunken=*/false);
  qDrawWinPanel(&painter, outer.adjusted(kEdgeWidth, kEdgeWidth, -kEdgeWidth, -kEdgeWidth), palette,
                /*sunken=*/true);
}

QPalette WindowPalette() {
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
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto colourRole = static_cast<QPalette::ColorRole>(role);
    palette.setBrush(QPalette::Disabled, colourRole, palette.brush(QPalette::Active, colourRole));
  }
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, greyed);
  }
  return palette;
}

QFont WindowDefaultFont() {
  QFont font;
  font.setFamilies(
      {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")});
  font.setPixelSize(kWindowFontPixels);
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::Serif);
  return font;
}

QWidget* MakeControl(const shell::ControlDefinition& control, QWidget* container) {
  QWidget* widget = MakeWidget(control, container);
  if (widget == nullptr) {
    return nullptr;
  }
  widget->setGeometry(control.x, control.y, control.width, control.height);
  const bool editBox = control.kind == shell::ControlKind::MultiLineEdit ||
                       control.kind == shell::ControlKind::LineEdit ||
                       control.kind == shell::ControlKind::MaskedLineEdit;
  if (editBox && control.colours) {
    ApplyEditColours(*widget, *control.colours);
  }
  if (editBox) {
    ShowSelectionOnlyWhileFocused(*widget);
  }
  if (!control.visible) {
    widget->hide();
  }
  return widget;
}

StatusLine::StatusLine(const shell::ControlColours& colours, QWidget* parent)
    : QLabel(parent), colours_(colours) {
  setTextFormat(Qt::PlainText);
  setFont(StatusLineFont());
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect outer = rect();
  if (colours_.background) {
    painter.fillRect(outer, ToQColor(*colours_.background));
  }
  painter.setPen(Qt::black);
  painter.drawRect(outer.adjusted(0, 0, -1, -1));

  const QRect inner = TextArea();
  painter.setClipRect(inner);
  painter.setPen(ToQColor(colours_.text));
  painter.setFont(font());
  painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

HelpText::HelpText(const shell::ControlColours& colours, QWidget* parent)
    : QLabel(parent), colours_(colours) {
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
  PaintFramedBorder(painter, rect(), palette());

  painter.setClipRect(inner);
  painter.setPen(ToQColor(colours_.text));
  painter.setFont(font());
  QString shown = text();
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
}

}  // namespace veyla::window
