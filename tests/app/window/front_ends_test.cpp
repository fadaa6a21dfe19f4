// The real window, driven by keyboard and mouse through Qt Test, against real files, and the
// command-line tool on the same files: a message hidden by one front end reads in the other.

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "common/byte_string.h"
#include "common/bytes.h"
#include "support/cli_runner.h"
#include "support/jpeg_writer.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "window_fixture.h"
#include "window_test_registry.h"

namespace veyla::window::testing {
namespace {

using veyla::testing::CliRun;
using veyla::testing::ReadFileBytes;
using veyla::testing::RunCli;

std::filesystem::path WritePicture(const veyla::testing::ScratchDir& dir, const char* name) {
  auto path = dir / name;
  veyla::testing::WriteFileBytes(path,
                                 veyla::testing::MakeJpeg({64, 48}, veyla::testing::DetailedPixel));
  return path;
}

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// The program with its own handlers, a file dialog the user always cancels, and no fatal box.
shell::ProgramHooks CancellingHooks() {
  shell::ProgramHooks hooks = shell::ProgramDefaultHooks();
  hooks.showFatalErrorBox = [](const std::string& text) { QFAIL(text.c_str()); };
  hooks.endProcess = [](int) {};
  return hooks;
}

// Types `text` key by key. Qt Test's keyClicks knows only ASCII keys; other characters arrive
// as a key press that carries the character, as an input method delivers it.
void Type(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    if (ch.unicode() < 0x80) {
      QTest::keyClick(widget, ch.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
}

// Types the file name into 文件名编辑框, then clicks 浏览按钮 and cancels the dialog, so the
// typed name is the one checked.
void ChooseByTyping(MainWindow& window, const QString& path) {
  Type(Find<QLineEdit>(window, "文件名编辑框"), path);
  QTest::mouseClick(window.Button(Q("浏览按钮").toStdString()), Qt::LeftButton);
}

// Pastes `text` into `box` through the clipboard, as a user pastes a long password.
void Paste(QLineEdit* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// A password longer than any default limit of an edit box (32,767 characters), in Chinese and
// Latin letters.
QString LongPassword() {
  QString password;
  while (password.size() < 40001) password += Q("密码k9");
  password.truncate(40001);
  return password;
}

QString Status(const MainWindow& window) {
  return Find<QLabel>(window, "标签6")->text();
}

}  // namespace

class FrontEndsTest : public QObject {
  Q_OBJECT

 private slots:
  void hiddenByTheWindowReadsInTheCommandLineTool() {
    const veyla::testing::ScratchDir dir;
    const auto picture = WritePicture(dir, "照片.jpg");
    const ByteString original = ReadFileBytes(picture);

    QtProgram program(CancellingHooks(), CancellingPrompt);
    QStringList statuses;
    QTimer::singleShot(0, [&] {
      MainWindow& window = *program.Window();
      ChooseByTyping(window, PathText(picture));
      statuses << Status(window);
      auto* message = Find<QPlainTextEdit>(window, "编辑框1");
      Type(message, Q("今晚见"));
      QTest::keyClick(message, Qt::Key_Return);
      Type(message, Q("老地方 ok"));
      Type(Find<QLineEdit>(window, "编辑框2"), Q("密码"));
      QTest::mouseClick(window.Button(Q("按钮1").toStdString()), Qt::LeftButton);
      statuses << Status(window);
      window.close();
    });
    QCOMPARE(program.Run(), 0);
    QCOMPARE(statuses,
             QStringList({Q("普通图片"), Q("您的Veyla已经隐藏在图片中了，将它发给心上人吧！")}));

    // The picture's bytes, then exactly one block: ciphertext, flag 1, its length, "1973".
    const ByteString after = ReadFileBytes(picture);
    QVERIFY(after.size() > original.size() + 12);
    QVERIFY(std::equal(original.begin(), original.end(), after.begin()));
    const auto trailer = std::span<const std::uint8_t>(after).last(12);
    QCOMPARE(LoadLeInt32(trailer.first<4>()), 1);
    QCOMPARE(static_cast<std::size_t>(LoadLeInt32(trailer.subspan<4, 4>())),
             after.size() - original.size() - 12);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(trailer.data()) + 8, 4), QByteArray("1973"));

    // The lines were stored with "\r\n" between them.
    const CliRun read = RunCli({"read", picture.string(), "--password", "密码"});
    QCOMPARE(read.status, 0);
    QCOMPARE(QString::fromStdString(read.out), Q("今晚见\r\n老地方 ok\n"));
  }

  void hiddenByTheCommandLineToolReadsInTheWindow() {
    const veyla::testing::ScratchDir dir;
    const auto picture = WritePicture(dir, "card.jpg");
    QCOMPARE(RunCli({"hide", picture.string(), "--message", "第一行\r\n第二行 😊"}).status, 0);
    const ByteString carrier = ReadFileBytes(picture);

    QtProgram program(CancellingHooks(), CancellingPrompt);
    QStringList statuses;
    QString revealed;
    QTimer::singleShot(0, [&] {
      MainWindow& window = *program.Window();
      ChooseByTyping(window, PathText(picture));
      statuses << Status(window);
      // Hidden without a password: whatever is typed, the default password reads it.
      Type(Find<QLineEdit>(window, "编辑框4"), "anything");
      QTest::mouseClick(window.Button(Q("按钮4").toStdString()), Qt::LeftButton);
      statuses << Status(window);
      revealed = Find<QPlainTextEdit>(window, "编辑框3")->toPlainText();
      window.close();
    });
    QCOMPARE(program.Run(), 0);
    QCOMPARE(statuses, QStringList({Q("您选择了有Veyla的图片"), Q("您选择了有Veyla的图片")}));
    QCOMPARE(revealed, Q("第一行\n第二行 😊"));
    QVERIFY(ReadFileBytes(picture) == carrier);  // reading never writes
  }

  // A pasted password is taken whole, in both password boxes: the command-line tool reads what
  // the window hid under it, and the window reads what the tool hid.
  void aLongPastedPasswordIsTakenWhole() {
    const veyla::testing::ScratchDir dir;
    const auto byWindow = WritePicture(dir, "window.jpg");
    const auto byTool = WritePicture(dir, "tool.jpg");
    const QString password = LongPassword();
    const std::string passwordUtf8 = password.toStdString();
    QCOMPARE(RunCli({"hide", byTool.string(), "--message", "工具藏的", "--password", passwordUtf8})
                 .status,
             0);

    QtProgram program(CancellingHooks(), CancellingPrompt);
    QStringList statuses;
    QString revealed;
    qsizetype pastedLength = 0;
    QTimer::singleShot(0, [&] {
      MainWindow& window = *program.Window();
      ChooseByTyping(window, PathText(byWindow));
      Type(Find<QPlainTextEdit>(window, "编辑框1"), Q("窗口藏的"));
      auto* hidePassword = Find<QLineEdit>(window, "编辑框2");
      Paste(hidePassword, password);
      pastedLength = hidePassword->text().size();
      QTest::mouseClick(window.Button(Q("按钮1").toStdString()), Qt::LeftButton);
      statuses << Status(window);

      Find<QLineEdit>(window, "文件名编辑框")->clear();
      ChooseByTyping(window, PathText(byTool));
      Paste(Find<QLineEdit>(window, "编辑框4"), password);
      QTest::mouseClick(window.Button(Q("按钮4").toStdString()), Qt::LeftButton);
      statuses << Status(window);
      revealed = Find<QPlainTextEdit>(window, "编辑框3")->toPlainText();
      window.close();
    });
    QCOMPARE(program.Run(), 0);
    QCOMPARE(pastedLength, password.size());
    QCOMPARE(statuses, QStringList({Q("您的Veyla已经隐藏在图片中了，将它发给心上人吧！"),
                                    Q("您选择了有Veyla的图片")}));
    QCOMPARE(revealed, Q("工具藏的"));
    const CliRun read = RunCli({"read", byWindow.string(), "--password", passwordUtf8});
    QCOMPARE(read.status, 0);
    QCOMPARE(QString::fromStdString(read.out), Q("窗口藏的\n"));
  }
};

VEYLA_WINDOW_TEST(FrontEndsTest);

}  // namespace veyla::window::testing

#include "front_ends_test.moc"
