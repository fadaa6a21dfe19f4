// The window program's command line: what it takes, what it refuses, and FILE as the full path
// the file dialog would give; and the real program's answers on its command line.

#include "app/window/command_line.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <string>
#include <vector>

#include "app/window/qt_toolkit.h"
#include "window_fixture.h"
#include "window_test_registry.h"

namespace veyla::window::testing {
namespace {

// Runs the built window program; gives its exit code, standard output and standard error.
struct Finished {
  int code = -100;
  QByteArray out;
  QByteArray err;
};

Finished RunProgram(const QStringList& arguments, const QProcessEnvironment& environment =
                                                      QProcessEnvironment::systemEnvironment()) {
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QString::fromUtf8(VEYLA_WINDOW_PATH), arguments);
  program.closeWriteChannel();
  if (!program.waitForFinished(20000)) {
    program.kill();
    program.waitForFinished();
    return {};
  }
  return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -100,
          program.readAllStandardOutput(), program.readAllStandardError()};
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("outcome");  // "start", "start FILE", "help", "version" or
                                           // "error: MESSAGE"
    QTest::newRow("nothing") << QStringList() << "start";
    QTest::newRow("a picture") << QStringList{Q("照片.jpg")} << Q("start 照片.jpg");
    QTest::newRow("--help") << QStringList{"--help"} << "help";
    QTest::newRow("-h after a file") << QStringList{"a.jpg", "-h"} << "help";
    QTest::newRow("a name after --") << QStringList{"--", "-x.jpg"} << "start -x.jpg";
    QTest::newRow("--help after --") << QStringList{"--", "--help"} << "start --help";
    QTest::newRow("--version") << QStringList{"--version"} << "version";
    QTest::newRow("-V after a file") << QStringList{"a.jpg", "-V"} << "version";
    QTest::newRow("--version after --") << QStringList{"--", "--version"} << "start --version";
    QTest::newRow("only --") << QStringList{"--"} << "start";
    QTest::newRow("an option of another program")
        << QStringList{"--verbose"} << "error: unknown option '--verbose'";
    QTest::newRow("Qt's own option")
        << QStringList{"-platform", "offscreen"} << "error: unknown option '-platform'";
    QTest::newRow("two files") << QStringList{"a.jpg", "b.jpg"} << "error: takes at most one FILE";
    QTest::newRow("an empty name") << QStringList{""} << "error: FILE is empty";
    // A file: URI, as desktop environments pass a file (%u), is the file it names.
    QTest::newRow("a file: URI") << QStringList{"file:///home/u/a%20b.jpg"}
                                 << "start /home/u/a b.jpg";
    QTest::newRow("a file: URI on localhost")
        << QStringList{"FILE://localhost/tmp/%E7%85%A7%E7%89%87.jpg"} << Q("start /tmp/照片.jpg");
    QTest::newRow("a file: URI without host")
        << QStringList{"file:/tmp/x.jpg#top"} << "start /tmp/x.jpg";
    QTest::newRow("a file: URI after --")
        << QStringList{"--", "file:///tmp/%2Dx.jpg"} << "start /tmp/-x.jpg";
    QTest::newRow("a name with a colon") << QStringList{"file:a.jpg"} << "start file:a.jpg";
    QTest::newRow("a file on another host")
        << QStringList{"file://server/a.jpg"} << "error: 'file://server/a.jpg' is not a local file";
    QTest::newRow("a web address") << QStringList{"https://example.com/a.jpg"}
                                   << "error: 'https://example.com/a.jpg' is not a local file";
    QTest::newRow("a broken escape") << QStringList{"file:///tmp/a%2g.jpg"}
                                     << "error: 'file:///tmp/a%2g.jpg' is not a valid file: URI";
    QTest::newRow("a zero byte") << QStringList{"file:///tmp/a%00.jpg"}
                                 << "error: 'file:///tmp/a%00.jpg' is not a valid file: URI";
  }

  void parse() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, outcome);
    std::vector<std::string> owned;
    for (const QString& argument : arguments) owned.push_back(argument.toStdString());
    const std::vector<std::string_view> views(owned.begin(), owned.end());
    const CommandLine parsed = ParseCommandLine(views);
    QString actual;
    if (const auto* start = std::get_if<StartWindow>(&parsed)) {
      actual = start->picture ? "start " + QString::fromStdString(*start->picture) : "start";
    } else if (std::holds_alternative<ShowHelp>(parsed)) {
      actual = "help";
    } else if (std::holds_alternative<ShowVersion>(parsed)) {
      actual = "version";
    } else {
      actual = "error: " + QString::fromStdString(std::get<UsageError>(parsed).message);
    }
    QCOMPARE(actual, outcome);
  }

  // A relative FILE names a file in the folder the program was started in, given in full as
  // the dialog gives it.
  void fileBecomesAFullPath_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("path");
    QTest::newRow("relative") << Q("照片.jpg") << Q("/home/user/图片/照片.jpg");
    QTest::newRow("with ./ and ..") << "./a/../b.jpg" << Q("/home/user/图片/b.jpg");
    QTest::newRow("absolute") << "/tmp/c.JPEG"
                              << "/tmp/c.JPEG";
  }

  void fileBecomesAFullPath() {
    QFETCH(QString, argument);
    QFETCH(QString, path);
    QCOMPARE(QStringFromPath(PicturePathFromArgument(argument.toStdString(), Q("/home/user/图片"))),
             path);
  }

  // The program answers --help on standard output and a command line it does not take with
  // one line and a hint on standard error; neither needs a display.
  void programAnswersItsCommandLine() {
    const Finished help = RunProgram({"--help"});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.contains("veyla [FILE]"));
    QVERIFY(help.out.contains("no other argument"));
    QVERIFY(help.err.isEmpty());

    for (const char* asked : {"--version", "-V"}) {
      const Finished version = RunProgram({asked});
      QCOMPARE(version.code, 0);
      QCOMPARE(version.out, QByteArray("veyla 1.0.0\n"));
      QVERIFY(version.err.isEmpty());
    }

    const Finished wrong = RunProgram({"a.jpg", "b.jpg"});
    QCOMPARE(wrong.code, kExitUsage);
    QVERIFY(wrong.out.isEmpty());
    QCOMPARE(wrong.err, QByteArray("veyla: takes at most one FILE\nTry 'veyla --help'.\n"));

    const Finished web = RunProgram({"http://example.com/a.jpg"});
    QCOMPARE(web.code, kExitUsage);
    QCOMPARE(web.err, QByteArray("veyla: 'http://example.com/a.jpg' is not a local file\n"
                                 "Try 'veyla --help'.\n"));
  }

  // Without a display to open the window on, the program says so in one line and ends with
  // its own exit code instead of Qt's abort.
  void programWithoutDisplay_data() {
    QTest::addColumn<QString>("display");  // empty: no DISPLAY at all
    QTest::newRow("no display set") << QString();
    QTest::newRow("a display nobody runs") << ":97";
  }

  void programWithoutDisplay() {
    QFETCH(QString, display);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(name);
    }
    if (!display.isEmpty()) environment.insert("DISPLAY", display);
    const Finished run = RunProgram({}, environment);
    QCOMPARE(run.code, kExitNoDisplay);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.startsWith("veyla: no graphical display found"), run.err.constData());
  }
};

VEYLA_WINDOW_TEST(CommandLineTest);

}  // namespace veyla::window::testing

#include "command_line_test.moc"
