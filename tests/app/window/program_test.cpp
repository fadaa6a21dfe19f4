// The program's life: the created handler before the window shows, clicks reaching their
// handlers, the exit routine once after the window is gone and exit code 0; the fatal paths
// (window not built, storage out) with the box, exit code -1 and no exit routine.

#include "app/window/program.h"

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
#include "app/window/veyla_application.h"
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
  Program* program = nullptr;

  ProgramHooks Hooks() {
    ProgramHooks hooks = ProgramDefaultHooks();
    hooks.onMainWindowCreated = [this](app::ProgramState& state) {
      events.emplace_back(program->Window() && !program->Window()->isVisible() ? "created, hidden"
                                                                               : "created, shown");
      app::OnMainWindowCreated(state);
    };
    hooks.releaseGlobals = [this](app::ProgramState& state) {
      events.emplace_back(program->Window() == nullptr ? "released, window gone"
                                                       : "released, window alive");
      app::ReleaseGlobals(state);
    };
    hooks.prompt = [](QWidget*, const QString&) { return std::optional<QString>(); };
    hooks.showFatalErrorBox = [this](const QString& text) { boxes << text; };
    hooks.endProcess = [this](int code) { endCodes.push_back(code); };
    return hooks;
  }
};

void Later(std::function<void()> step) {
  QTimer::singleShot(0, std::move(step));
}

QAbstractButton* ButtonOf(Program& program, const char* name) {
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

Choice ChoiceShownBy(const Program& program) {
  const MainWindow& window = *program.Window();
  return {Find<QLineEdit>(window, "文件名编辑框")->text(), Find<QLabel>(window, "标签6")->text(),
          window.Pictures()->Picture(), program.State().pictureChosen};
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
  void startUpAndNormalClose() {
    Recorder recorder;
    ProgramHooks hooks = recorder.Hooks();
    hooks.clicks.hideMessage = [&](app::ProgramState& state, app::Window&) {
      recorder.events.emplace_back("hide");
      state.hidePassword = "kvb";
      state.lastCipherBytes = {1, 2, 3};
    };
    Program program(std::move(hooks));
    recorder.program = &program;
    bool shownAtStart = false;
    int pictureChosenAtStart = -1;
    bool closedByEscape = false;
    Later([&] {
      shownAtStart = program.Window()->isVisible();
      pictureChosenAtStart = program.State().pictureChosen;
      ButtonOf(program, "按钮1")->click();
      MainWindow* window = program.Window();
      closedByEscape =
          QTest::qWaitForWindowActive(window) &&
          (QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape), !window->isVisible());
      window->close();  // never leave the loop running
    });

    QCOMPARE(program.Run(), 0);
    QVERIFY(shownAtStart);
    QVERIFY(closedByEscape);
    QCOMPARE(pictureChosenAtStart, 0);
    QCOMPARE(recorder.events,
             (std::vector<QString>{"created, hidden", "hide", "released, window gone"}));
    QVERIFY(program.State().hidePassword.empty());
    QVERIFY(program.State().lastCipherBytes.empty());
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
    ProgramHooks hooks = recorder.Hooks();
    hooks.clicks = ProgramClickHandlers();
    hooks.prompt = [&](QWidget*, const QString&) { return std::optional<QString>(picture); };
    Program program(std::move(hooks));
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
    ProgramHooks hooks = throughDialog.Hooks();
    hooks.prompt = [&](QWidget*, const QString&) { return std::optional<QString>(carrier); };
    Program chosenInDialog(std::move(hooks));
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
      ProgramHooks startHooks = recorder.Hooks();
      QStringList offered;
      startHooks.prompt = [&](QWidget*, const QString& name) {
        offered << name;
        return std::optional<QString>();
      };
      Program program(std::move(startHooks));
      recorder.program = &program;
      Choice atStart;
      Later([&] {
        atStart = ChoiceShownBy(program);
        ButtonOf(program, "浏览按钮")->click();
        program.Window()->close();
      });
      QCOMPARE(program.Run(given), 0);
      QCOMPARE(offered, QStringList(given));  // only the later click showed the dialog
      if (given == carrier) {
        QVERIFY(!byDialog.picture.isNull());
        QCOMPARE(atStart, byDialog);
        QCOMPARE(atStart.status, Q("您选择了有Veyla的图片"));
      } else {
        QCOMPARE(atStart, (Choice{missing, Q("普通图片"), QImage(), 1}));
      }
    }
  }

  // A single local file dropped anywhere on the window, an edit box included, is chosen the
  // same way; several files, a remote one, or a drag that may only move are not taken.
  void droppedFileIsChosen() {
    const veyla::testing::ScratchDir dir;
    const QString carrier = WriteCarrier(dir, "dropped.jpg");
    Recorder recorder;
    ProgramHooks hooks = recorder.Hooks();
    int dialogs = 0;
    hooks.prompt = [&](QWidget*, const QString&) {
      ++dialogs;
      return std::optional<QString>();
    };
    Program program(std::move(hooks));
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

  void everyButtonRunsItsHandler_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("handler");
    QTest::newRow("浏览按钮") << Q("浏览按钮") << "SelectPicture";
    QTest::newRow("按钮1") << Q("按钮1") << "HideMessage";
    QTest::newRow("按钮4") << Q("按钮4") << "ReadMessage";
    QTest::newRow("按钮3") << Q("按钮3") << "LoadTestPicture";
    QTest::newRow("按钮2") << Q("按钮2") << "DecryptLastBlock";
  }

  void everyButtonRunsItsHandler() {
    QFETCH(QString, button);
    QFETCH(QString, handler);
    Recorder recorder;
    ProgramHooks hooks = recorder.Hooks();
    QStringList ran;
    const auto record = [&ran](const char* name) {
      return [&ran, name](app::ProgramState&, app::Window& window) {
        ran << name;
        window.SetCaption("ran");  // the handler works on this program's window
      };
    };
    hooks.clicks = {record("SelectPicture"), record("HideMessage"), record("ReadMessage"),
                    record("LoadTestPicture"), record("DecryptLastBlock")};
    Program program(std::move(hooks));
    recorder.program = &program;
    QString caption;
    Later([&] {
      program.Window()->Button(button.toStdString())->click();
      caption = program.Window()->findChild<QLabel*>(Q("标签6"))->text();
      program.Window()->close();
    });
    QCOMPARE(program.Run(), 0);
    QCOMPARE(ran, QStringList(handler));
    QCOMPARE(caption, QString("ran"));
  }

  // Storage running out in a handler: the box names the bytes asked for where the program's
  // allocator saw the request; no handler runs afterwards; exit code -1 without the routine.
  void storageFailureInAHandlerIsFatal() {
    Recorder recorder;
    ProgramHooks hooks = recorder.Hooks();
    int reads = 0;
    hooks.clicks.hideMessage = [](app::ProgramState&, app::Window&) {
#ifdef VEYLA_TEST_PROGRAM_ALLOCATOR
      std::vector<char> huge;
      huge.reserve(std::size_t{1} << 62);
#else
      throw std::bad_alloc();
#endif
    };
    hooks.clicks.readMessage = [&reads](app::ProgramState&, app::Window&) { ++reads; };
    Program program(std::move(hooks));
    recorder.program = &program;
    Later([&] {
      ButtonOf(program, "按钮1")->click();
      ButtonOf(program, "按钮4")->click();  // after the fatal error: ignored
    });

    QCOMPARE(program.Run(), -1);
    QCOMPARE(recorder.boxes.size(), 1);
    QVERIFY(recorder.boxes.front().contains(Q("内存不足")));
#ifdef VEYLA_TEST_PROGRAM_ALLOCATOR
    QVERIFY(recorder.boxes.front().contains("4611686018427387904"));
#endif
    QCOMPARE(recorder.endCodes, std::vector<int>{-1});
    QCOMPARE(reads, 0);
    QCOMPARE(recorder.events, std::vector<QString>{"created, hidden"});
  }

  void windowThatCannotBeBuiltIsFatal() {
    Recorder recorder;
    ProgramHooks hooks = recorder.Hooks();
    // A control whose container is no group box of the window.
    static constexpr std::array<ControlDefinition, 2> kBroken{{
        {"分组框1", ControlKind::GroupBox, kWindowName, 0, 0, 10, 10, "", true, {}},
        {"按钮9", ControlKind::PushButton, "分组框7", 0, 0, 10, 10, "x", true, {}},
    }};
    hooks.controls = kBroken;
    Program program(std::move(hooks));
    recorder.program = &program;
    QCOMPARE(program.Run(), -1);
    QCOMPARE(recorder.boxes.size(), 1);
    QVERIFY(recorder.boxes.front().contains(Q("主窗口无法载入")));
    QCOMPARE(recorder.endCodes, std::vector<int>{-1});
    QVERIFY(recorder.events.empty());  // neither the created handler nor the exit routine
  }

  // Outside the handlers, storage running out while an event is handled reaches the program
  // through the application instead of ending the process.
  void storageFailureInAnyEventReachesTheProgram() {
    auto* application = qobject_cast<VeylaApplication*>(QCoreApplication::instance());
    QVERIFY(application != nullptr);
    int failures = 0;
    application->SetOutOfStorageHandler([&failures] { ++failures; });
    class Greedy : public QObject {
     public:
      bool event(QEvent*) override { throw std::bad_alloc(); }
    } greedy;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&greedy, &event);
    application->SetOutOfStorageHandler(nullptr);
    QCOMPARE(failures, 1);
  }

  void fatalErrorTexts() {
    QVERIFY(FatalErrorText(FatalCause::OutOfStorage, 1234567).contains("1234567"));
    QVERIFY(!FatalErrorText(FatalCause::OutOfStorage, std::nullopt).contains("0"));
    QVERIFY(FatalErrorText(FatalCause::WindowNotBuilt, std::nullopt) !=
            FatalErrorText(FatalCause::OutOfStorage, std::nullopt));
  }
};

VEYLA_WINDOW_TEST(ProgramTest);

}  // namespace veyla::window::testing

#include "program_test.moc"
