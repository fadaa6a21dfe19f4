// The keyboard: the focus cycle both ways, Esc closes from every control, Enter starts a line
// only in the multi-line boxes and clicks no button, the masked box shows "*".

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "app/shell/control_table.h"
#include "window_fixture.h"
#include "window_test_registry.h"

namespace veyla::window::testing {

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void tabCycleBothWays() {
    auto window = ShowWindow();
    QVERIFY(window);
    // The expected Tab order, starting from the control that holds the focus when the window is
    // first shown.
    const QStringList cycle{Q("编辑框3"), Q("编辑框4"), Q("按钮4"),        Q("按钮1"),
                            Q("编辑框2"), Q("编辑框1"), Q("文件名编辑框"), Q("浏览按钮")};
    QCOMPARE(QApplication::focusWidget()->objectName(), cycle.front());

    // Steps run from 1 to the cycle's length, so `step % cycle.size()` wraps on the last Tab: with
    // eight controls, step 8 lands back on cycle[0], which proves the cycle closes.
    for (qsizetype step = 1; step <= cycle.size(); ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), cycle[step % cycle.size()]);
    }
    // Starting back at cycle[0], the first Backtab must reach cycle[7], and the loop ends on
    // cycle[0] again, so the reverse order is checked over the whole ring too.
    for (qsizetype step = cycle.size() - 1; step >= 0; --step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget()->objectName(), cycle[step]);
    }
    // Tab moved through the multi-line boxes without typing into them.
    QVERIFY(Find<QPlainTextEdit>(*window, "编辑框1")->toPlainText().isEmpty());
    QVERIFY(Find<QPlainTextEdit>(*window, "编辑框3")->toPlainText().isEmpty());
  }

  void escapeClosesFromEveryControl_data() {
    QTest::addColumn<QString>("control");
    // Rows come from the shell's focus table, so a control added to the cycle is covered without
    // editing this list.
    for (std::string_view name : shell::kFocusCycle) {
      QTest::newRow(std::string(name).c_str()) << Q(name);
    }
  }

  void escapeClosesFromEveryControl() {
    QFETCH(QString, control);
    auto window = ShowWindow();
    QVERIFY(window);
    auto* target = window->findChild<QWidget*>(control);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
  }

  void enterDoesNothing_data() {
    QTest::addColumn<QString>("control");
    // Only single-line boxes and buttons are listed, because Enter is expected to start a line in
    // 编辑框1 and 编辑框3.
    for (const char* name : {"编辑框2", "编辑框4", "文件名编辑框", "按钮1", "按钮4", "浏览按钮"}) {
      QTest::newRow(name) << Q(name);
    }
  }

  void enterDoesNothing() {
    QFETCH(QString, control);
    auto window = ShowWindow();
    QVERIFY(window);
    // Every button in the window is spied on, not just the target, so Enter in an edit box that
    // triggered a default button would also fail.
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (auto* button : window->findChildren<QAbstractButton*>()) {
      clicks.push_back(std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
    }
    auto* target = window->findChild<QWidget*>(control);
    target->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
      // Text is typed first so the check after Enter shows that the key neither cleared nor
      // replaced what was in the box.
      QTest::keyClicks(line, "ab");
    }

    QTest::keyClick(target, Qt::Key_Return);
    // Keypad Enter is sent separately with KeypadModifier, since it arrives as a different key
    // from Return.
    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);

    for (const auto& spy : clicks) {
      QCOMPARE(spy->count(), 0);
    }
    QCOMPARE(QApplication::focusWidget(), target);
    QVERIFY(window->isVisible());
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
      QCOMPARE(line->text(), QString("ab"));
    }
  }

  // The counterpart of enterDoesNothing: the keyboard does click a focused button.
  void spaceClicksTheFocusedButton() {
    auto window = ShowWindow();
    QVERIFY(window);
    auto* button = Find<QAbstractButton>(*window, "按钮4");
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
  }

  void enterStartsALineInMultiLineBoxes() {
    auto window = ShowWindow();
    QVERIFY(window);
    for (const char* name : {"编辑框1", "编辑框3"}) {
      auto* box = Find<QPlainTextEdit>(*window, name);
      box->setFocus();
      QTest::keyClicks(box, "a");
      QTest::keyClick(box, Qt::Key_Return);
      QTest::keyClicks(box, "b");
      // QPlainTextEdit reports line breaks as a bare "\n", so "a", Return, "b" reads back as
      // "a\nb".
      QCOMPARE(box->toPlainText(), QString("a\nb"));
      QCOMPARE(QApplication::focusWidget(), box);
    }
  }

  // An edit box shows its selection only while it has the focus: not after the focus moved to
  // another control, nor while another window is active; the selection itself is kept.
  void selectionShownOnlyWhileFocused_data() {
    QTest::addColumn<QString>("box");
    for (const char* name : {"编辑框1", "编辑框3", "编辑框2", "文件名编辑框", "编辑框4"}) {
      QTest::newRow(name) << Q(name);
    }
  }

  void selectionShownOnlyWhileFocused() {
    QFETCH(QString, box);
    auto window = ShowWindow();
    QVERIFY(window);
    auto* target = window->findChild<QWidget*>(box);
    // The highlight colour of the Active group is taken, and the lambda below counts pixels that
    // match it exactly.
    const QColor highlight = target->palette().color(QPalette::Active, QPalette::Highlight);
    const auto highlighted = [&] {
      const QImage shot = target->grab().toImage();
      int count = 0;
      for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) count += QColor(shot.pixel(x, y)) == highlight;
      }
      return count;
    };
    target->setFocus();
    QTest::keyClicks(target, "selected");
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    // More than 20 highlighted pixels is taken as proof that the selected "selected" is painted.
    QVERIFY(highlighted() > 20);

    // A separate top-level widget takes activation, so the window under test becomes inactive
    // while its focus widget stays the same.
    QWidget other;
    other.resize(50, 50);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(highlighted(), 0);
    other.close();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Activating the window again must return focus to the same box; otherwise the highlight check
    // below would measure another control.
    QCOMPARE(QApplication::focusWidget(), target);
    QVERIFY(highlighted() > 20);

    // Only the multi-line boxes are checked for Tab leaving them; for single-line boxes this case
    // was already covered by moving to another window.
    if (auto* lines = qobject_cast<QPlainTextEdit*>(target)) {
      QTest::keyClick(target, Qt::Key_Tab);
      QVERIFY(QApplication::focusWidget() != target);
      QCOMPARE(highlighted(), 0);
      // The highlight disappears from the screen, but the cursor still holds its selection.
      QVERIFY(lines->textCursor().hasSelection());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget(), target);
      QVERIFY(highlighted() > 20);
    }
  }

  void maskShowsAsterisks() {
    auto window = ShowWindow();
    QVERIFY(window);
    auto* masked = Find<QLineEdit>(*window, "编辑框4");
    masked->setFocus();
    QTest::keyClicks(masked, "geheim 1");
    QCOMPARE(masked->text(), QString("geheim 1"));
    // "geheim 1" is eight characters, space included, so it shows as eight asterisks.
    QCOMPARE(masked->displayText(), QString(8, '*'));

    // 编辑框2 is the unmasked password box used for hiding, so it shows what was typed.
    auto* plain = Find<QLineEdit>(*window, "编辑框2");
    plain->setFocus();
    QTest::keyClicks(plain, "open");
    QCOMPARE(plain->displayText(), QString("open"));
  }
};

VEYLA_WINDOW_TEST(KeyboardTest);

}  // namespace veyla::window::testing

#include "keyboard_test.moc"
