// The window as built from its definition (control_table.h). The definition is not typed
// out again here: the test checks what holds of any sound layout (every control inside its
// container and the client area, no visible control overlapping another unless one contains
// it), and that the built window reports each control where, as what and as the definition
// says. Then the window's own properties, the help text, the status line's font, stacking and
// what shows on screen right after start.

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <algorithm>
#include <vector>

#include "app/commands/status_line_texts.h"
#include "app/shell/control_table.h"
#include "app/window/controls.h"
#include "app/window/file_dialog.h"
#include "app/window/picture_box.h"
#include "window_fixture.h"
#include "window_test_registry.h"

namespace veyla::window::testing {
namespace {

// The text a control shows, whatever its kind.
QString ShownText(QObject* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* line = qobject_cast<QLineEdit*>(control)) return line->text();
  if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) return lines->toPlainText();
  if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
  return {};
}

bool IsBuiltAs(QObject* control, shell::ControlKind kind) {
  switch (kind) {
    case shell::ControlKind::Label:
      return qobject_cast<QLabel*>(control) != nullptr &&
             qobject_cast<StatusLine*>(control) == nullptr &&
             qobject_cast<HelpText*>(control) == nullptr;
    case shell::ControlKind::StatusLine:
      return qobject_cast<StatusLine*>(control) != nullptr;
    case shell::ControlKind::HelpText:
      return qobject_cast<HelpText*>(control) != nullptr;
    case shell::ControlKind::MultiLineEdit:
      return qobject_cast<QPlainTextEdit*>(control) != nullptr;
    case shell::ControlKind::LineEdit:
    case shell::ControlKind::MaskedLineEdit: {
      auto* line = qobject_cast<QLineEdit*>(control);
      const auto echo =
          kind == shell::ControlKind::MaskedLineEdit ? QLineEdit::Password : QLineEdit::Normal;
      return line != nullptr && line->echoMode() == echo;
    }
    case shell::ControlKind::PushButton:
      return qobject_cast<QAbstractButton*>(control) != nullptr;
    case shell::ControlKind::GroupBox:
      return qobject_cast<QGroupBox*>(control) != nullptr;
    case shell::ControlKind::PictureBox: {
      auto* box = qobject_cast<PictureBox*>(control);
      return box != nullptr && !box->HasPicture();
    }
    case shell::ControlKind::FileDialog:
      // No widget until it is opened.
      return qobject_cast<FileDialogControl*>(control) != nullptr && !control->isWidgetType();
  }
  return false;
}

bool TakesFocus(shell::ControlKind kind) {
  return kind == shell::ControlKind::MultiLineEdit || kind == shell::ControlKind::LineEdit ||
         kind == shell::ControlKind::MaskedLineEdit || kind == shell::ControlKind::PushButton;
}

// The widgets the window was built with, found without the definition: the window's own
// children and theirs one level down (the group boxes' controls).
QList<QWidget*> BuiltControls(const MainWindow& window) {
  QList<QWidget*> controls = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (auto* group : window.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
    controls += group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  }
  return controls;
}

// Where a control lies in the window's client area.
QRect ClientRect(const MainWindow& window, const QWidget& control) {
  return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

QString Describe(const QWidget* control, const QRect& rect) {
  return QStringLiteral("%1 at (%2, %3) %4 x %5")
      .arg(control->objectName())
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height());
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlLiesInsideItsContainerAndTheClientArea() {
    auto window = BuildWindow();
    QVERIFY(window);
    const QRect client(QPoint(0, 0), window->size());
    const QList<QWidget*> controls = BuiltControls(*window);
    QVERIFY(!controls.isEmpty());
    for (const QWidget* control : controls) {
      const QRect inContainer(QPoint(0, 0), control->parentWidget()->size());
      QVERIFY2(inContainer.contains(control->geometry()),
               qPrintable(Describe(control, control->geometry()) + " in " +
                          control->parentWidget()->objectName()));
      QVERIFY2(client.contains(ClientRect(*window, *control)),
               qPrintable(Describe(control, ClientRect(*window, *control))));
    }
  }

  void visibleControlsOverlapOnlyWhereOneContainsTheOther() {
    auto window = BuildWindow();
    QVERIFY(window);
    QList<QWidget*> visible;
    for (QWidget* control : BuiltControls(*window)) {
      if (control->isVisibleTo(window.get())) visible << control;
    }
    QVERIFY(visible.size() > 1);
    for (qsizetype i = 0; i < visible.size(); ++i) {
      for (qsizetype j = i + 1; j < visible.size(); ++j) {
        const QRect a = ClientRect(*window, *visible[i]);
        const QRect b = ClientRect(*window, *visible[j]);
        QVERIFY2(!a.intersects(b) || a.contains(b) || b.contains(a),
                 qPrintable(Describe(visible[i], a) + " overlaps " + Describe(visible[j], b)));
      }
    }
  }

  // The window builds every control of its definition and no other.
  void builtControlsAreTheDefinedOnes() {
    auto window = BuildWindow();
    QVERIFY(window);
    QSet<QString> built;
    for (const QWidget* control : BuiltControls(*window)) built << control->objectName();
    QSet<QString> defined;
    for (const shell::ControlDefinition& row : shell::kControls) {
      if (row.kind != shell::ControlKind::FileDialog) defined << Q(row.name);
    }
    QCOMPARE(built, defined);
  }

  void controlsAreBuiltAsDefined_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < shell::kControls.size(); ++i) {
      QTest::newRow(std::string(shell::kControls[i].name).c_str()) << static_cast<int>(i);
    }
  }

  void controlsAreBuiltAsDefined() {
    QFETCH(int, row);
    const shell::ControlDefinition& defined = shell::kControls.at(static_cast<std::size_t>(row));
    auto window = ShowWindow();
    QVERIFY(window);
    QObject* control = window->Control(defined.name);
    QVERIFY(control != nullptr);
    QCOMPARE(window->findChild<QObject*>(Q(defined.name)), control);
    QVERIFY(IsBuiltAs(control, defined.kind));
    QCOMPARE(control->parent()->objectName(), Q(defined.container));

    auto* widget = qobject_cast<QWidget*>(control);
    if (widget == nullptr) return;  // the file dialog, checked above
    QCOMPARE(widget->geometry(), QRect(defined.x, defined.y, defined.width, defined.height));
    QCOMPARE(widget->isVisible(), defined.visible);
    QCOMPARE(ShownText(control), Q(defined.text));
    QCOMPARE(widget->focusPolicy() != Qt::NoFocus, TakesFocus(defined.kind));
  }

  void helpText() {
    auto window = BuildWindow();
    QVERIFY(window);
    const QString shown = Find<QLabel>(*window, "标签7")->text();
    const QString guide =
        Q("1、Veyla1.0版本目前只支持JPG格式的图片；\r\n2、加密图片：\r\n   1）选择图片\r\n"
          "   2）输入Veyla\r\n   3）如果需要请设置密码\r\n"
          "     最后点击“将图片进行Veyla加密”就可以将你要说的话隐藏在图片中。\r\n\r\n"
          "3、读取Veyla：\r\n   1）选择图片，确认提示栏为有Veyla的图片\r\n   "
          "2）如果有密码请输入密码\r\n"
          "   3）点击“解密Veyla”就可以看到隐藏的Veyla\r\n\r\n");
    QVERIFY(shown.endsWith(guide));
    // One line of credit and contact before the guide.
    const QString credit = shown.left(shown.size() - guide.size());
    QVERIFY(credit.endsWith("\r\n"));
    QVERIFY(credit.size() > 2);
    QVERIFY(!credit.chopped(2).contains('\n'));
  }

  // A definition that does not hold together (the rules: tests/app/shell) builds no window at
  // all; the same definition with the fault taken out does.
  void brokenDefinitionsBuildNoWindow() {
    using K = shell::ControlKind;
    const shell::ControlDefinition group{
        "分组框1", K::GroupBox, shell::kWindowName, 0, 0, 10, 10, "", true, {}};
    const shell::ControlDefinition button{"按钮9", K::PushButton, "分组框1", 0, 0, 10,
                                          10,      "x",           true,      {}};
    shell::ControlDefinition stray = button;
    stray.container = "分组框7";
    const auto answerNothing = [](QWidget*, const QString&) { return std::optional<QString>(); };
    QVERIFY(MainWindow::Create(std::vector{group, button}, answerNothing));
    QVERIFY(!MainWindow::Create(std::vector{group, stray}, answerNothing));
  }

  void windowProperties() {
    auto window = ShowWindow();
    QVERIFY(window);
    QCOMPARE(window->objectName(), Q("窗口"));
    QVERIFY(window->windowTitle().startsWith("Veyla1.0V"));
    QVERIFY(window->windowTitle().size() > QString("Veyla1.0V").size());  // the maker credit
    QCOMPARE(window->size(), QSize(843, 527));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->pos(), QPoint(50, 50));
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window->windowIcon().availableSizes().isEmpty());
    QCOMPARE(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>(*window, "编辑框3"));
  }

  // The window's own face is a Song/Ming face at 12 pixels with 12-pixel lines, and at those
  // metrics the whole help text, wrapped to its label, fits inside the label's border.
  void helpTextFitsItsLabel() {
    auto window = BuildWindow();
    QVERIFY(window);
    auto* help = Find<QLabel>(*window, "标签7");
    const QFontInfo face(help->font());
    QVERIFY2(face.family() == "SimSun" || face.family() == "AR PL UMing CN",
             qPrintable(face.family()));
    QCOMPARE(face.pixelSize(), 12);
    const QFontMetrics metrics(help->font());
    QVERIFY2(metrics.lineSpacing() <= 12, qPrintable(QString::number(metrics.lineSpacing())));

    const QRect inner = InsideFramedBorder(help->rect());
    QString shown = help->text();
    shown.replace("\r\n", "\n");
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, inner.width(), 10 * inner.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown.trimmed());
    QVERIFY2(needed.height() <= inner.height(),
             qPrintable(QString("%1 > %2").arg(needed.height()).arg(inner.height())));
  }

  // Every caption, in the face its control uses, fits inside the control: labels on one line,
  // buttons wrapped within their contents.
  void captionsFitTheirControls() {
    auto window = ShowWindow();
    QVERIFY(window);
    for (auto* label : window->findChildren<QLabel*>()) {
      if (label->objectName() == Q("标签7") || label->text().isEmpty()) continue;
      const QFontMetrics metrics(label->font());
      const QRect ink = metrics.tightBoundingRect(label->text());
      QVERIFY2(ink.right() < label->width() && metrics.height() <= label->height(),
               qPrintable(label->objectName()));
    }
    for (auto* button : window->findChildren<QPushButton*>()) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect contents =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      const QRect needed =
          QFontMetrics(button->font())
              .boundingRect(contents, Qt::AlignCenter | Qt::TextWordWrap, button->text());
      QVERIFY2(contents.contains(needed), qPrintable(button->objectName()));
    }
  }

  // Every text the handlers can show in the status line fits on its one line: in the face the
  // line uses and in every other installed face it names in its place.
  void everyStatusTextFitsTheStatusLine() {
    auto window = BuildWindow();
    QVERIFY(window);
    auto* status = Find<StatusLine>(*window, "标签6");
    QVERIFY(status);
    const int room = status->TextArea().width();
    int measured = 0;
    for (const QString& family : status->font().families()) {
      if (!QFontDatabase::hasFamily(family)) continue;
      QFont face = status->font();
      face.setFamilies({family});
      const QFontMetrics metrics(face);
      for (const std::string& text : app::testing::EveryStatusLineText()) {
        const int width = metrics.horizontalAdvance(Q(text));
        QVERIFY2(
            width <= room,
            qPrintable(
                QString("%1 in %2: %3 > %4 pixels").arg(Q(text), family).arg(width).arg(room)));
      }
      ++measured;
    }
    QVERIFY(measured > 0);
  }

  // 标签6 uses SimSun at 14 pixels, or an installed Simplified Chinese face where it is absent.
  void statusLineFont() {
    auto window = BuildWindow();
    QVERIFY(window);
    const QFontInfo font(Find<QLabel>(*window, "标签6")->font());
    QCOMPARE(font.pixelSize(), 14);
    QVERIFY2(font.family() == "SimSun" || font.family().contains("CJK SC"),
             qPrintable(font.family()));
    QVERIFY(!font.italic());
    QVERIFY(!font.underline());
    QCOMPARE(font.weight(), int(QFont::Normal));
  }

  // The window's colours are its own: under a dark desktop palette it looks exactly as under
  // the default one, with black on white in the edit boxes and black on the light window
  // background in the labels.
  void darkThemeChangesNothing() {
    const QPalette desktop = QApplication::palette();
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);  // a caret that does not blink looks the same twice
    const auto shot = [] {
      auto window = ShowWindow();
      return window ? window->grab().toImage() : QImage();
    };
    const QImage usual = shot();
    QPalette dark(QColor(53, 53, 53));  // a dark button face: Qt derives a dark theme from it
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);
    const QImage underDark = shot();
    QApplication::setPalette(desktop);
    QApplication::setCursorFlashTime(flashTime);

    QVERIFY(!usual.isNull() && !underDark.isNull());
    QVERIFY(underDark == usual);
    auto window = BuildWindow();
    QVERIFY(window);
    const auto placeOf = [&](std::string_view name) {
      return ClientRect(*window, *Find<QWidget>(*window, name));
    };
    const auto at = [&](QPoint point) { return QColor(underDark.pixel(point)); };
    for (const char* box : {"编辑框1", "编辑框2", "文件名编辑框", "编辑框4"}) {
      QVERIFY2(at(placeOf(box).center()) == QColor(Qt::white), box);
    }
    const QRect label = placeOf("标签4");
    QCOMPARE(at(label.topRight() + QPoint(-2, 1)), QColor(239, 239, 239));  // beside its text
    int darkest = 255;
    for (int x = label.left(); x <= label.right(); ++x) {
      for (int y = label.top(); y <= label.bottom(); ++y) {
        darkest = std::min(darkest, at({x, y}).value());
      }
    }
    QVERIFY2(darkest < 40, qPrintable(QString::number(darkest)));  // its text is black
  }

  // Within a container the controls are stacked in the definition's order, the first on top.
  void stacking() {
    auto window = BuildWindow();
    QVERIFY(window);
    const auto depth = [&](const shell::ControlDefinition& row) {
      auto* widget = qobject_cast<QWidget*>(window->Control(row.name));
      return widget == nullptr ? -1 : widget->parentWidget()->children().indexOf(widget);
    };
    int pairs = 0;
    for (auto upper = shell::kControls.begin(); upper != shell::kControls.end(); ++upper) {
      for (auto lower = upper + 1; lower != shell::kControls.end(); ++lower) {
        if (upper->container != lower->container || depth(*upper) < 0 || depth(*lower) < 0) {
          continue;
        }
        // Later children are drawn over earlier ones.
        QVERIFY2(depth(*upper) > depth(*lower),
                 qPrintable(Q(upper->name) + " is not above " + Q(lower->name)));
        ++pairs;
      }
    }
    QVERIFY(pairs > 0);
  }

  // What the user sees right after start: the colours of the status line, the revealed-message
  // box and the help text's gradient, and an empty picture box.
  void lookAtStart() {
    auto window = ShowWindow();
    QVERIFY(window);
    const QImage shot = window->grab().toImage();
    const auto at = [&](QPoint point) { return QColor(shot.pixel(point)); };
    const auto placeOf = [&](std::string_view name) {
      return ClientRect(*window, *Find<QWidget>(*window, name));
    };

    // 标签6: a black line around light grey.
    const QRect status = placeOf("标签6");
    QCOMPARE(at(status.topLeft()), QColor(Qt::black));
    QCOMPARE(at(status.bottomRight()), QColor(Qt::black));
    QCOMPARE(at(status.center()), QColor(236, 236, 236));
    // 编辑框3's text area is light pink.
    QCOMPARE(at(placeOf("编辑框3").center()), QColor(255, 168, 255));
    // 标签7: inside its border, silver on the left and grey on the right; its text starts at
    // the top, so sample near the bottom.
    const QRect help = placeOf("标签7");
    QCOMPARE(at(help.bottomLeft() + QPoint(4, -8)), QColor(192, 192, 192));
    QCOMPARE(at(help.bottomRight() + QPoint(-4, -8)), QColor(128, 128, 128));
    // 图片框2 shows only the window's background.
    const QColor background = window->palette().color(QPalette::Window);
    QCOMPARE(at(placeOf("图片框2").center()), background);
    // Labels 1 to 5 have the window's background too, beside their text (at their top right),
    // and so has the inside of both group boxes, near their bottom right where no control is.
    QList<QPoint> besides;
    for (const char* label : {"标签1", "标签2", "标签3", "标签4", "标签5"}) {
      besides << placeOf(label).topRight() + QPoint(-2, 1);
    }
    for (const char* group : {"分组框1", "分组框2"}) {
      besides << placeOf(group).bottomRight() + QPoint(-8, -4);
    }
    for (const QPoint point : besides) {
      QVERIFY2(at(point) == background,
               qPrintable(
                   QString("(%1, %2) is %3").arg(point.x()).arg(point.y()).arg(at(point).name())));
    }
  }
};

VEYLA_WINDOW_TEST(WindowLayoutTest);

}  // namespace veyla::window::testing

#include "window_layout_test.moc"
