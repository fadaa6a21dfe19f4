// The six operations the handlers use, on the real window: stored text (GB18030) in and out,
// "\r\n" between the lines of multi-line boxes, text shown up to a zero byte, the status line,
// the picture, and the file dialog behind its seam; and the dialog's own settings.

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>

#include "app/window/controls.h"
#include "app/window/file_dialog.h"
#include "app/window/picture_box.h"
#include "app/window/qt_toolkit.h"
#include "support/scratch_dir.h"
#include "support/whole_files.h"
#include "window_fixture.h"
#include "window_test_registry.h"

namespace veyla::window::testing {

using app::EditBox;

namespace {

// Sets an environment variable for one scope and puts back what was there.
class EnvironmentOverride {
 public:
  // Records whether the variable was set before overwriting it, since qgetenv alone returns an
  // empty array both for an unset variable and for one set to empty.
  EnvironmentOverride(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), hadOld_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  // Restores the earlier state: a variable that was absent is removed again instead of being left
  // set to an empty value.
  ~EnvironmentOverride() {
    if (hadOld_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  // Kept as a pointer, not copied: the name must outlive the object, which holds for the string
  // literals the tests pass.
  const char* name_;
  QByteArray old_;
  bool hadOld_;
};

}  // namespace

class OperationsTest : public QObject {
  Q_OBJECT

 private slots:
  // Text crosses the window's interface with "\r\n" while the widget holds "\n": SetText turns
  // each "\r\n" into "\n", and GetText turns each "\n" back, so "你好\n\nVeyla" with two newlines
  // comes out with two "\r\n" and the empty line kept.
  void multiLineTextCrossesAsCrLfLines() {
    auto window = BuildWindow();
    app::Window& operations = *window;
    operations.SetText(EditBox::RevealedMessage, "第一行\r\n第二行 ok");
    QCOMPARE(Find<QPlainTextEdit>(*window, "编辑框3")->toPlainText(), Q("第一行\n第二行 ok"));
    QCOMPARE(operations.GetText(EditBox::RevealedMessage).value(),
             std::string("第一行\r\n第二行 ok"));

    Find<QPlainTextEdit>(*window, "编辑框1")->setPlainText(Q("你好\n\nVeyla"));
    QCOMPARE(operations.GetText(EditBox::Message).value(), std::string("你好\r\n\r\nVeyla"));
  }

  // Every box gives what was typed, as UTF-8; what may be stored is the handlers' decision.
  void singleLineBoxesGiveTheirText() {
    auto window = BuildWindow();
    app::Window& operations = *window;
    // The password box may hold any character, U+E78D included; GetText hands it back unchanged as
    // UTF-8 and leaves any rejection to the handlers.
    Find<QLineEdit>(*window, "编辑框2")->setText(Q("密码 1\uE78D"));
    Find<QLineEdit>(*window, "编辑框4")->setText(Q("口令"));
    QCOMPARE(operations.GetText(EditBox::HidePassword).value(), std::string("密码 1\uE78D"));
    QCOMPARE(operations.GetText(EditBox::ReadPassword).value(), std::string("口令"));
    // An untouched box gives an empty string, not an empty optional, so value() here does not
    // throw.
    QCOMPARE(operations.GetText(EditBox::FileName).value(), std::string());

    operations.SetText(EditBox::FileName, "/图片/猫.jpg");
    QCOMPARE(Find<QLineEdit>(*window, "文件名编辑框")->text(), Q("/图片/猫.jpg"));
    operations.SetText(EditBox::FileName, "");
    QVERIFY(Find<QLineEdit>(*window, "文件名编辑框")->text().isEmpty());
  }

  void captionGoesToTheStatusLine() {
    auto window = BuildWindow();
    app::Window& operations = *window;
    operations.SetCaption("普通图片");
    QCOMPARE(Find<QLabel>(*window, "标签6")->text(), Q("普通图片"));
    operations.SetCaption("");
    QVERIFY(Find<QLabel>(*window, "标签6")->text().isEmpty());
  }

  void setPictureOfAMissingFileEmptiesTheBox() {
    auto window = BuildWindow();
    app::Window& operations = *window;
    // A path that cannot be opened must leave the box empty rather than fail; HasPicture reports
    // the result.
    operations.SetPicture("/nonexistent/veyla-test.jpg");
    QVERIFY(!window->Pictures()->HasPicture());
  }

  // The dialog offers its last confirmed choice; a cancel leaves the name as it was.
  void dialogRemembersTheLastChoice() {
    // One answer per OpenFileDialog call, popped in order, with nullopt answering as a cancel: the
    // first call cancels and keeps "", the second picks a.jpg, the third cancels and keeps a.jpg,
    // the fourth picks /b.jpg.
    std::deque<std::optional<QString>> answers{std::nullopt, Q("/照片/a.jpg"), std::nullopt,
                                               QString("/b.jpg")};
    QStringList offered;
    auto window = MainWindow::Create(shell::kControls, [&](QWidget* owner, const QString& name) {
      offered << name;
      // QCOMPARE returns from the function it sits in on failure, so it is wrapped in a void
      // lambda because the prompt itself must return an optional. The owner is compared with
      // window_ because the local window is not yet assigned when this lambda is created.
      [&] { QCOMPARE(owner, static_cast<QWidget*>(window_)); }();
      auto answer = answers.front();
      answers.pop_front();
      return answer;
    });
    window_ = window.get();
    app::Window& operations = *window;

    QVERIFY(!operations.OpenFileDialog());
    QCOMPARE(operations.DialogFileName(), std::string());
    QVERIFY(operations.OpenFileDialog());
    QCOMPARE(operations.DialogFileName(), std::string("/照片/a.jpg"));
    QVERIFY(!operations.OpenFileDialog());
    QCOMPARE(operations.DialogFileName(), std::string("/照片/a.jpg"));
    QVERIFY(operations.OpenFileDialog());
    QCOMPARE(operations.DialogFileName(), std::string("/b.jpg"));
    // The prompt is offered the last confirmed name: "" twice because the first call cancelled,
    // then a.jpg twice because the third call's cancel left it standing.
    QCOMPARE(offered, QStringList({"", "", Q("/照片/a.jpg"), Q("/照片/a.jpg")}));
  }

  // The dialog is Qt's own widget dialog, not the native one; only then does it have the child
  // widgets, such as "fileTypeCombo", that these tests find by object name.
  void fileDialogSettings() {
    QFileDialog dialog;
    ConfigurePictureFileDialog(dialog);
    QCOMPARE(dialog.windowTitle(), Q("请输入欲加解密的文件名："));
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.nameFilters().size(), 1);
    // The one entry reads exactly as defined.
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types != nullptr);
    QCOMPARE(types->count(), 1);
    // Qt's dialog shows the name filter as the combo's item text, so this checks what the user
    // reads.
    QCOMPARE(types->itemText(0), Q("JPEG图形文件（*.jpg）"));
  }

  // The one entry lists .jpg and .jpeg files in any letter case, and nothing else.
  void filterListsEveryJpegName() {
    const veyla::testing::ScratchDir scratch;
    const QDir dir(QString::fromStdString(scratch.path().string()));
    const QStringList jpegs{"a.jpg", "B.JPG", "c.Jpeg", "d.jpeg", Q("照片.JPEG")};
    // Files are written empty because only the names matter here; the others include names that
    // contain "jpg" without ending in it and a bare "jpg".
    const QStringList others{"e.png", "f.txt", "g.jpg.txt", "h.jpgx", "jpg"};
    for (const QString& name : jpegs + others) {
      veyla::testing::WriteFileBytes(scratch / name.toStdString(), {});
    }
    QFileDialog dialog;
    ConfigurePictureFileDialog(dialog);
    auto* files = dialog.findChild<QFileSystemModel*>();
    QVERIFY(files != nullptr);
    // The model loads folders asynchronously; the spy exists before setDirectory so an early
    // directoryLoaded is not missed.
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    dialog.setDirectory(dir.path());
    dialog.show();
    // wait() only sees signals that arrive while it waits, so an emission already counted also
    // passes.
    QVERIFY(loaded.wait(5000) || loaded.count() > 0);
    QStringList listed;
    const QModelIndex folder = files->index(dir.path());
    // Rows may still arrive after the signal; QTRY_VERIFY keeps running the event loop until some
    // are there.
    QTRY_VERIFY(files->rowCount(folder) > 0);
    for (int row = 0; row < files->rowCount(folder); ++row) {
      listed << files->index(row, 0, folder).data().toString();
    }
    listed.sort();
    QStringList expected = jpegs;
    expected.sort();
    QCOMPARE(listed, expected);
  }

  // Qt's own texts in the dialog (labels, buttons, messages) are Chinese like the window's.
  void fileDialogSpeaksChinese() {
    QVERIFY2(InstallQtChineseTranslations(), "Qt's Chinese translations are not installed");
    // A text counts as Chinese when any character lies in U+4E00..U+9FFF, so "打开" passes and
    // "Open" fails.
    const auto chinese = [](const QString& text) {
      return std::any_of(text.begin(), text.end(),
                         [](QChar ch) { return ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FFF; });
    };
    QFileDialog dialog;
    ConfigurePictureFileDialog(dialog);
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      auto* shown = dialog.findChild<QLabel*>(label);
      QVERIFY2(shown != nullptr, label);
      QVERIFY2(chinese(shown->text()), qPrintable(shown->text()));
    }
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    QVERIFY(buttons != nullptr);
    QVERIFY(!buttons->buttons().isEmpty());
    for (QAbstractButton* button : buttons->buttons()) {
      QVERIFY2(chinese(button->text()), qPrintable(button->text()));
    }
    // Looked up through the translator directly, since this message only appears for a bad file
    // name.
    const QString notFound = QCoreApplication::translate(
        "QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.");
    QVERIFY2(chinese(notFound), qPrintable(notFound));
  }

  // The program's dialog, opened by the browse button: first in the user's Pictures folder,
  // else in the home folder; after a choice in the chosen picture's folder.
  void fileDialogOpensWhereThePicturesAre() {
    const veyla::testing::ScratchDir scratch;
    const QDir home(QString::fromStdString(scratch.path().string()));
    const QString pictures = home.filePath(Q("图片"));
    const QString elsewhere = home.filePath("elsewhere");
    QVERIFY(QDir().mkpath(pictures) && QDir().mkpath(elsewhere) &&
            QDir().mkpath(home.filePath(".config")));
    // Points the user's Pictures folder at $HOME/图片 through the user-dirs file that Qt reads under
    // XDG_CONFIG_HOME.
    veyla::testing::WriteFileBytes(scratch / ".config/user-dirs.dirs",
                                   veyla::testing::Bytes("XDG_PICTURES_DIR=\"$HOME/图片\"\n"));
    const QString photo = elsewhere + "/photo.jpg";
    veyla::testing::WriteFileBytes(photo.toStdString(), {});
    // Paths are compared canonically so links in the scratch path do not break equality;
    // canonicalFilePath gives an empty string for a missing path, so the expected folders are
    // taken before 图片 is removed.
    const auto canonical = [](const QString& path) { return QFileInfo(path).canonicalFilePath(); };
    const QStringList expectedFolders{canonical(pictures), canonical(home.path()),
                                      canonical(elsewhere)};
    const EnvironmentOverride homeIs("HOME", QFile::encodeName(home.path()));
    const EnvironmentOverride configIs("XDG_CONFIG_HOME",
                                       QFile::encodeName(home.filePath(".config")));

    auto window = MainWindow::Create(shell::kControls, PromptWithFileDialog);
    QStringList openedIn;
    QString offeredName;
    // Answers each dialog the program opens: records where it opened, then chooses `pick` or
    // cancels.
    const auto answerNextDialog = [&](const QString& pick) {
      // Queued before OpenFileDialog, which blocks in the dialog's own event loop; the zero timer
      // fires inside that loop, where the dialog is looked up as the active modal widget. pick is
      // copied because the outer lambda's parameter is gone by then.
      QTimer::singleShot(0, [&, pick] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // With no modal dialog nothing is recorded, and the folder comparison below then fails.
        if (dialog == nullptr) return;
        openedIn << QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) offeredName = name->text();
        if (pick.isEmpty()) {
          dialog->reject();
        } else {
          dialog->selectFile(pick);
          static_cast<QDialog*>(dialog)->accept();
        }
      });
    };
    app::Window& operations = *window;
    answerNextDialog({});
    const bool firstChose = operations.OpenFileDialog();
    // With 图片 gone the second dialog falls back to home; after photo is chosen the third opens in
    // elsewhere, giving the three expected folders in order.
    QDir(pictures).removeRecursively();
    answerNextDialog(photo);
    const bool secondChose = operations.OpenFileDialog();
    answerNextDialog({});
    operations.OpenFileDialog();

    QVERIFY(!firstChose);
    QVERIFY(secondChose);
    QCOMPARE(operations.DialogFileName(), photo.toStdString());
    QCOMPARE(openedIn, expectedFolders);
    QCOMPARE(offeredName, QString("photo.jpg"));
  }

 private:
  // Read by the prompt in dialogRemembersTheLastChoice, which is created before Create returns the
  // window.
  QWidget* window_ = nullptr;
};

VEYLA_WINDOW_TEST(OperationsTest);

}  // namespace veyla::window::testing

#include "operations_test.moc"
