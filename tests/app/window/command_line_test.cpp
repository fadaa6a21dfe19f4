// The real window program's answers on its command line (what it takes is the shell's,
// tests/app/shell/command_line_test.cpp).

#include "app/shell/command_line.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <string>
#include <vector>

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
    QCOMPARE(wrong.code, shell::kExitUsage);
    QVERIFY(wrong.out.isEmpty());
    QCOMPARE(wrong.err, QByteArray("veyla: takes at most one FILE\nTry 'veyla --help'.\n"));

    const Finished web = RunProgram({"http://example.com/a.jpg"});
    QCOMPARE(web.code, shell::kExitUsage);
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
    QCOMPARE(run.code, shell::kExitNoDisplay);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.startsWith("veyla: no graphical display found"), run.err.constData());
  }
};

VEYLA_WINDOW_TEST(CommandLineTest);

}  // namespace veyla::window::testing

#include "command_line_test.moc"
