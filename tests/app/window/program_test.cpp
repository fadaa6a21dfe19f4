// The program's life on the Qt toolkit (the life itself is tested on a fake toolkit in
// tests/app/shell): the real buttons and Esc, hiding and reading through the widgets, a
// picture given at start-up or dropped, and storage running out in any Qt event.

#include <QAbstractButton>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <new>
#include <vector>

#include "app/commands/handlers.h"
#include "app/window/main_window.h"
#include "app/window/picture_box.h"
#include "app/window/qt_toolkit.h"
#include "support/hidden_blocks.h"
#include "support/jpeg_writer.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "window_fixture.h"
#include "window_test_registry.h"

namespace veyla::window::testing {
namespace {

// Hooks that record what happens and never show a box or end the process.
struct Recorder {
  std::vector<QString> events;
  QStringList boxes;
  std::vector<int> endCodes;
  const QtProgram* program = nullptr;

  shell::ProgramHooks Hooks() {
    shell::ProgramHooks hooks = shell::ProgramDefaultHooks();
    hooks.releaseGlobals = [this](app::ProgramState& state) {
      events.emplace_back(program->Window() == nullptr ? "released, window gone"
                                                       : "released, window alive");
      app::ReleaseGlobals(state);
    };
    hooks.showFatalErrorBox = [this](const std::string& text) { boxes << Q(text); };
    hooks.endProcess = [this](int code) { endCodes.push_back(code); };
    return hooks;
  }
};

void Later(std::function<void()> step) {
  QTimer::singleShot(0, std::move(step));
}

QAbstractButton* ButtonOf(const QtProgram& program, const char* name) {
  return program.Window()->Button(Q(name).toStdString());
}

QString PathIn(const veyla::testing::ScratchDir& dir, const char* name) {
  return QString::fromStdString((dir / name).string());
}

// A JPEG with a hidden block appended: a picture that holds a message.
QString WriteCarrier(const veyla::testing::ScratchDir& dir, const char* name) {
  using namespace veyla::testing;
  WriteFileBytes(dir / name,
                 Concat({MakeJpeg({120, 80}, DetailedPixel), HiddenBlock(Bytes("hi"), "kvb", 0)}));
  return PathIn(dir, name);
}

// What a chosen picture leaves in the window.
struct Choice {
  QString fileName;
  QString status;
  QImage picture;
  int pictureChosen = 0;

  friend bool operator==(const Choice&, const Choice&) = default;
};

Choice ChoiceShownBy(const QtProgram& program) {
  const MainWindow& window = *program.Window();
  return {Find<QLineEdit>(window, "文件名编辑框")->text(), Find<QLabel>(window, "标签6")->text(),
          window.Pictures()->Picture(), program.program.State().pictureChosen};
}

// Sends a drag of `urls` over `target` and drops it there; true when the drop was taken.
bool DragAndDrop(QWidget* target, const QList<QUrl>& urls, Qt::DropActions actions) {
  QMimeData data;
  data.setUrls(urls);
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
}

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  // Each real button's click reaches its handler by the button's name; Esc closes the window,
  // which is gone before the exit routine runs.
  void realButtonsReachTheirHandlersAndEscapeCloses() {
    Recorder recorder;
    shell::ProgramHooks hooks = recorder.Hooks();
    QStringList ran;
    const auto record = [&ran](const char* name) {
      return [&ran, name](app::ProgramState&, app::Window&) { ran << name; };
    };
    hooks.clicks = {record("SelectPicture"), record("HideMessage"), record("ReadMessage"),
                    record("LoadTestPicture"), record("DecryptLastBlock")};
    QtProgram program(std::move(hooks), CancellingPrompt);
    recorder.program = &program;
    bool closedByEscape = false;
    Later([&] {
      for (const char* button : {"按钮2", "浏览按钮", "按钮4", "按钮3", "按钮1"}) {
        ButtonOf(program, button)->click();  // the hidden two as their handlers would be reached
      }
      MainWindow* window = program.Window();
      closedByEscape =
          QTest::qWaitForWindowActive(window) &&
          (QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape), !window->isVisible());
      window->close();  // never leave the loop running
    });

    QCOMPARE(program.Run(), 0);
    QVERIFY(closedByEscape);
    QCOMPARE(ran, QStringList({"DecryptLastBlock", "SelectPicture", "ReadMessage",
                               "LoadTestPicture", "HideMessage"}));
    QCOMPARE(recorder.events, std::vector<QString>{"released, window gone"});
    QVERIFY(recorder.boxes.isEmpty());
  }

  // The program's own handlers through the window: choose a picture, hide a message with a
  // password, choose it again, read the message back.
  void hideAndReadThroughTheWindow() {
    const veyla::testing::ScratchDir dir;
    const auto path = dir / "照片.jpg";
    veyla::testing::WriteFileBytes(
        path, veyla::testing::MakeJpeg({120, 80}, veyla::testing::DetailedPixel));
    const QString picture = QString::fromStdString(path.string());
    Recorder recorder;
    QtProgram program(recorder.Hooks(),
                      [&](QWidget*, const QString&) { return std::optional<QString>(picture); });
    recorder.program = &program;

    QStringList statuses;
    QString revealed;
    bool pictureShown = false;
    Later([&] {
      MainWindow& window = *program.Window();
      const auto status = [&] { statuses << Find<QLabel>(window, "标签6")->text(); };
      window.Button(Q("浏览按钮").toStdString())->click();
      status();
      pictureShown = window.Pictures()->HasPicture();
      Find<QPlainTextEdit>(window, "编辑框1")->setPlainText(Q("你好\n世界"));
      Find<QLineEdit>(window, "编辑框2")->setText(Q("密码"));
      window.Button(Q("按钮1").toStdString())->click();
      status();
      window.Button(Q("浏览按钮").toStdString())->click();
      status();
      Find<QLineEdit>(window, "编辑框4")->setText(Q("密码"));
      window.Button(Q("按钮4").toStdString())->click();
      status();
      revealed = Find<QPlainTextEdit>(window, "编辑框3")->toPlainText();
      window.close();
    });

    QCOMPARE(program.Run(), 0);
    QVERIFY(pictureShown);
    QCOMPARE(statuses,
             QStringList({Q("普通图片"), Q("您的Veyla已经隐藏在图片中了，将它发给心上人吧！"),
                          Q("您选择了有Veyla的图片"), Q("您选择了有Veyla的图片")}));
    QCOMPARE(revealed, Q("你好\n世界"));
  }

  // `veyla FILE`: the window starts with FILE chosen exactly as the file dialog would have
  // chosen it, without showing the dialog; the dialog then offers FILE. A missing FILE reads
  // like a file that cannot be opened.
  void startingPictureIsChosenAsThroughTheDialog() {
    const veyla::testing::ScratchDir dir;
    const QString carrier = WriteCarrier(dir, "带消息.jpg");

    Recorder throughDialog;
    QtProgram chosenInDialog(throughDialog.Hooks(), [&](QWidget*, const QString&) {
      return std::optional<QString>(carrier);
    });
    throughDialog.program = &chosenInDialog;
    Choice byDialog;
    Later([&] {
      ButtonOf(chosenInDialog, "浏览按钮")->click();
      byDialog = ChoiceShownBy(chosenInDialog);
      chosenInDialog.Window()->close();
    });
    QCOMPARE(chosenInDialog.Run(), 0);

    const QString missing = PathIn(dir, "missing.jpg");
    for (const QString& given : {carrier, missing}) {
      Recorder recorder;
      QStringList offered;
      QtProgram program(recorder.Hooks(), [&](QWidget*, const QString& name) {
        offered << name;
        return std::optional<QString>();
      });
      recorder.program = &program;
      Choice atStart;
      Later([&] {
        atStart = ChoiceShownBy(program);
        ButtonOf(program, "浏览按钮")->click();
        program.Window()->close();
      });
      QCOMPARE(program.Run(PathFromQString(given)), 0);
      QCOMPARE(offered, QStringList(given));  // only the later click showed the dialog
      if (given == carrier) {
        QVERIFY(!byDialog.picture.isNull());
        QCOMPARE(atStart, byDialog);
        QCOMPARE(atStart.status, Q("您选择了有Veyla的图片"));
      } else {
        // A file that cannot be opened is taken up but never called an ordinary picture.
        QCOMPARE(atStart, (Choice{missing, Q("无法读取图片：找不到这个文件"), QImage(), 1}));
      }
    }
  }

  // A single local file dropped anywhere on the window, an edit box included, is chosen the
  // same way; what the file dialog would not let the user choose (several files, a folder, a
  // file that does not exist, a remote one) and a drag that may only move are not taken.
  void droppedFileIsChosen() {
    const veyla::testing::ScratchDir dir;
    const QString carrier = WriteCarrier(dir, "dropped.jpg");
    std::filesystem::create_directory(dir / "folder.jpg");
    Recorder recorder;
    int dialogs = 0;
    QtProgram program(recorder.Hooks(), [&](QWidget*, const QString&) {
      ++dialogs;
      return std::optional<QString>();
    });
    recorder.program = &program;
    QStringList wronglyTaken;
    QStringList notTaken;
    Choice afterRefused;
    Choice onMessageBox;
    Choice onLabel;
    QString message;
    Later([&] {
      MainWindow& window = *program.Window();
      auto* messageBox = Find<QPlainTextEdit>(window, "编辑框1");
      const QUrl file = QUrl::fromLocalFile(carrier);
      const struct {
        const char* what;
        QList<QUrl> urls;
        Qt::DropActions actions;
      } unwanted[] = {
          {"two files", {file, QUrl::fromLocalFile(PathIn(dir, "b.jpg"))}, Qt::CopyAction},
          {"a folder", {QUrl::fromLocalFile(PathIn(dir, "folder.jpg"))}, Qt::CopyAction},
          {"a file that does not exist",
           {QUrl::fromLocalFile(PathIn(dir, "missing.jpg"))},
           Qt::CopyAction},
          {"a remote file", {QUrl("https://example.org/a.jpg")}, Qt::CopyAction},
          {"move only", {file}, Qt::MoveAction},
      };
      for (const auto& drag : unwanted) {
        if (DragAndDrop(&window, drag.urls, drag.actions)) wronglyTaken << drag.what;
      }
      afterRefused = ChoiceShownBy(program);
      if (!DragAndDrop(messageBox->viewport(), {file}, Qt::CopyAction | Qt::MoveAction)) {
        notTaken << "编辑框1";
      }
      onMessageBox = ChoiceShownBy(program);
      message = messageBox->toPlainText();
      window.Pictures()->ShowPictureFile({});
      if (!DragAndDrop(Find<QWidget>(window, "标签1"), {file}, Qt::LinkAction)) {
        notTaken << "标签1";
      }
      onLabel = ChoiceShownBy(program);
      window.close();
    });
    QCOMPARE(program.Run(), 0);
    QCOMPARE(wronglyTaken, QStringList());
    QCOMPARE(notTaken, QStringList());
    QCOMPARE(afterRefused, (Choice{"", "", QImage(), 0}));
    QCOMPARE(onMessageBox.fileName, carrier);
    QCOMPARE(onMessageBox.status, Q("您选择了有Veyla的图片"));
    QVERIFY(!onMessageBox.picture.isNull());
    QCOMPARE(message, QString());  // the path was not typed into the box
    QCOMPARE(onLabel, onMessageBox);
    QCOMPARE(dialogs, 0);
  }

  // Outside the handlers, storage running out while any Qt event is handled reaches the
  // program through the application: the fatal error, and the event loop ends with -1.
  void storageFailureInAnyEventIsFatal() {
    QVERIFY(qobject_cast<VeylaApplication*>(QCoreApplication::instance()) != nullptr);
    Recorder recorder;
    QtProgram program(recorder.Hooks(), CancellingPrompt);
    recorder.program = &program;
    class Greedy : public QObject {
     public:
      bool event(QEvent*) override { throw std::bad_alloc(); }
    } greedy;
    Later([&] {
      QEvent event(QEvent::User);
      QCoreApplication::sendEvent(&greedy, &event);
    });
    QCOMPARE(program.Run(), -1);
    QCOMPARE(recorder.boxes.size(), 1);
    QVERIFY(recorder.boxes.front().contains(Q("内存不足")));
    QCOMPARE(recorder.endCodes, std::vector<int>{-1});
    QVERIFY(recorder.events.empty());  // no exit routine
  }
};

VEYLA_WINDOW_TEST(ProgramTest);

}  // namespace veyla::window::testing

#include "program_test.moc"
