/*
 * Builds the main window from a table of control definitions and serves it to the shell through
 * the shell::MainWindow interface. Create checks the table with HoldsTogether, then Build sets the
 * window's look, creates every control into controls_ by name, stacks them, chains Tab order from
 * kFocusCycle, binds Esc and filters every child's events so a file drag over any control reaches
 * TakeFileDrag. The text, caption, picture and dialog methods look controls up by name and do
 * nothing, or give an empty result, when the control is missing or of another kind.
 */
#include "app/window/main_window.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

#include "app/shell/program.h"
#include "app/window/controls.h"
#include "app/window/picture_box.h"

namespace veyla::window {

// QFile::encodeName turns the name into the bytes the file system holds, in the local file-name
// encoding, not a UTF-8 rendering.
std::filesystem::path PathFromQString(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

// The inverse of PathFromQString: the path's native bytes decoded with the same file-name
// encoding.
QString QStringFromPath(const std::filesystem::path& path) {
  return QFile::decodeName(path.c_str());
}

namespace {

// The picture a drag carries, as the shell decides for every window (a remote file is none).
std::optional<std::filesystem::path> DroppedFile(const QMimeData* data) {
  // A drag with no URLs at all, such as plain text, carries no file, and the shell is not asked.
  if (data == nullptr || !data->hasUrls()) {
    return std::nullopt;
  }
  // Every URL keeps its place: a remote one becomes an empty path rather than being skipped, so
  // two URLs always give DroppedPicture two entries.
  std::vector<std::filesystem::path> files;
  for (const QUrl& url : data->urls()) {
    files.push_back(url.isLocalFile() ? PathFromQString(url.toLocalFile())
                                      : std::filesystem::path());
  }
  return shell::DroppedPicture(files);
}

}  // namespace

// Allocated with new because the constructor is private. When the check or the build fails, the
// unique_ptr deletes the half-built window, and its Qt children go with it.
std::unique_ptr<MainWindow> MainWindow::Create(std::span<const shell::ControlDefinition> controls,
                                               FileDialogPrompt prompt) {
  std::unique_ptr<MainWindow> window(new MainWindow);
  if (!shell::HoldsTogether(controls) || !window->Build(controls, std::move(prompt))) {
    return nullptr;
  }
  return window;
}

// The controls must exist before stacking, focus chaining and the drop filter, since each looks
// controls up by name or walks the children; AcceptFileDrops comes last so its filter reaches
// every control made.
bool MainWindow::Build(std::span<const shell::ControlDefinition> controls,
                       FileDialogPrompt prompt) {
  SetWindowProperties();
  if (!CreateControls(controls, std::move(prompt))) {
    return false;
  }
  StackInDefinitionOrder(controls);
  ChainFocusCycle();
  CloseOnEscape();
  AcceptFileDrops();
  return true;
}

void MainWindow::SetWindowProperties() {
  setObjectName(QStringFromUtf8(shell::kWindowName));
  setWindowTitle(QStringFromUtf8(shell::kWindowTitle));
  // CustomizeWindowHint turns off the default decorations, so only the hints listed appear: title,
  // system menu and close button, with no minimise or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(shell::kClientWidth, shell::kClientHeight);
  setFont(WindowDefaultFont());
  QIcon icon;
  // Each size names a file in the Qt resources, e.g. "48" gives :/icons/veyla-48.png; QIcon picks
  // among them by the size asked for.
  for (const char* size : {"48", "128", "256"}) {
    icon.addFile(QStringLiteral(":/icons/veyla-%1.png").arg(QLatin1String(size)));
  }
  setWindowIcon(icon);
  setPalette(WindowPalette());
  setAutoFillBackground(true);
}

bool MainWindow::CreateControls(std::span<const shell::ControlDefinition> controls,
                                FileDialogPrompt prompt) {
  // Group boxes first, so that every control finds its container whatever the row order.
  std::map<std::string_view, QWidget*> containers{{shell::kWindowName, this}};
  for (const shell::ControlDefinition& control : controls) {
    if (control.kind == shell::ControlKind::GroupBox) {
      containers[control.name] = MakeControl(control, this);
    }
  }
  for (const shell::ControlDefinition& control : controls) {
    QObject* made = nullptr;
    if (control.kind == shell::ControlKind::GroupBox) {
      // Made in the first pass. A group box that MakeControl could not make is nullptr here and
      // stops the build below.
      made = containers.at(control.name);
    } else if (control.kind == shell::ControlKind::FileDialog) {
      // HoldsTogether allows one dialog, so the prompt is needed only here.
      made = new FileDialogControl(std::exchange(prompt, nullptr), this,
                                   containers.at(control.container));
    } else {
      made = MakeControl(control, containers.at(control.container));
    }
    // When a control cannot be made the build stops; the controls made so far are children of the
    // window and are deleted with it.
    if (made == nullptr) {
      return false;
    }
    // ListenForClicks reports this object name, so it must be the definition's name.
    made->setObjectName(QStringFromUtf8(control.name));
    controls_.emplace(std::string(control.name), made);
  }
  return true;
}

void MainWindow::StackInDefinitionOrder(std::span<const shell::ControlDefinition> controls) {
  // Within a container the first control is on top: lowering each in turn leaves the last
  // one at the bottom.
  for (const shell::ControlDefinition& control : controls) {
    if (auto* widget = qobject_cast<QWidget*>(Control(control.name))) {
      widget->lower();
    }
  }
}

// Links each control of kFocusCycle to the one before it. A name with no widget is skipped and the
// chain closes over the gap: for a cycle A, B, C with B missing, Tab goes from A to C.
void MainWindow::ChainFocusCycle() {
  QWidget* previous = nullptr;
  for (std::string_view name : shell::kFocusCycle) {
    auto* widget = qobject_cast<QWidget*>(Control(name));
    if (widget == nullptr) {
      continue;
    }
    if (previous != nullptr) {
      setTabOrder(previous, widget);
    }
    previous = widget;
  }
}

void MainWindow::CloseOnEscape() {
  // A window-wide shortcut, so that no control (a line edit included) keeps Esc for itself.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // WindowShortcut makes Esc active wherever the focus is inside this window.
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void MainWindow::AcceptFileDrops() {
  setAcceptDrops(true);
  // The edit boxes take drops of their own (text); a file dropped on them is the window's.
  for (QWidget* control : findChildren<QWidget*>()) {
    // Only children that exist now are filtered, so this must run after every control is made;
    // findChildren searches the whole tree, so controls inside group boxes are included.
    control->installEventFilter(this);
  }
}

bool MainWindow::TakeFileDrag(QEvent* event) {
  const QEvent::Type type = event->type();
  // Every other event, drag-leave included, goes on untouched.
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return false;
  }
  auto* drag = static_cast<QDropEvent*>(event);  // QDragEnterEvent and QDragMoveEvent are ones
  // The shell is asked again on each enter, move and drop.
  const std::optional<std::filesystem::path> file = DroppedFile(drag->mimeData());
  // Copy or link, never move: a file manager deletes the source of a move once it is dropped.
  const Qt::DropActions possible = drag->possibleActions();
  // Returning false hands the event on to QWidget or the watched control, so a drag that is not a
  // usable file gets its usual handling.
  if (!file || !(possible & (Qt::CopyAction | Qt::LinkAction))) {
    return false;
  }
  // Copy is chosen when offered; a source offering only move and link gets link.
  drag->setDropAction(possible & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
  drag->accept();
  // Enter and move are accepted only so that a drop can follow; only the drop itself is reported.
  // Without a listener the drop is still accepted.
  if (type == QEvent::Drop && dropped_) {
    dropped_(*file);
  }
  return true;
}

bool MainWindow::event(QEvent* event) {
  // A taken drag returns true here and in eventFilter, so the control under it never handles it as
  // well.
  return TakeFileDrag(event) || QWidget::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  return TakeFileDrag(event) || QWidget::eventFilter(watched, event);
}

void MainWindow::ShowFirstTime() {
  move(shell::kFirstShownX, shell::kFirstShownY);
  // Focus is set before show() so the first control of the cycle has it when the window appears.
  if (auto* first = qobject_cast<QWidget*>(Control(shell::kFocusCycle.front()))) {
    first->setFocus(Qt::OtherFocusReason);
  }
  show();
}

QObject* MainWindow::Control(std::string_view name) const {
  // The std::less<> comparator lets find take a string_view without building a std::string.
  const auto found = controls_.find(name);
  return found == controls_.end() ? nullptr : found->second;
}

QAbstractButton* MainWindow::Button(std::string_view name) const {
  // nullptr both when no control has that name and when the control is not a button.
  return qobject_cast<QAbstractButton*>(Control(name));
}

PictureBox* MainWindow::Pictures() const {
  return qobject_cast<PictureBox*>(Control(shell::control::kPictureBox));
}

FileDialogControl* MainWindow::FileDialog() const {
  return qobject_cast<FileDialogControl*>(Control(shell::control::kFileDialog));
}

// No control, or one that is neither a plain-text edit nor a line edit, gives an empty string,
// never an error. Multi-line text has each "\n" widened, e.g. "a\nb" gives "a\r\nb".
Result<std::string> MainWindow::GetText(app::EditBox box) {
  QObject* control = Control(shell::ControlName(box));
  QString shown;
  if (const auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
    shown = lines->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  } else if (const auto* line = qobject_cast<QLineEdit*>(control)) {
    shown = line->text();
  }
  return shown.toStdString();
}

// The inverse of GetText: each "\r\n" pair becomes "\n" before the text goes into a multi-line
// box, while a lone "\r" stays.
void MainWindow::SetText(app::EditBox box, std::string_view utf8) {
  QObject* control = Control(shell::ControlName(box));
  QString shown = QStringFromUtf8(utf8);
  if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
    lines->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
    line->setText(shown);
  }
}

void MainWindow::SetCaption(std::string_view utf8) {
  if (auto* status = qobject_cast<QLabel*>(Control(shell::control::kStatusLine))) {
    status->setText(QStringFromUtf8(utf8));
    // repaint() paints at once instead of waiting for the event loop, so the caption shows even
    // while a handler keeps the loop busy.
    status->repaint();
  }
}

void MainWindow::SetPicture(const std::filesystem::path& file) {
  if (PictureBox* pictures = Pictures()) {
    pictures->ShowPictureFile(file);
  }
}

bool MainWindow::OpenFileDialog() {
  FileDialogControl* dialog = FileDialog();
  // false when there is no dialog control; otherwise whatever Open gives.
  return dialog != nullptr && dialog->Open();
}

std::string MainWindow::DialogFileName() {
  const FileDialogControl* dialog = FileDialog();
  return dialog == nullptr ? std::string() : dialog->FileName().toStdString();
}

// Connects each button found now. Each lambda holds a copy of the listener and the button's object
// name, and the button is the connection's context, so the connection goes when the button is
// destroyed.
void MainWindow::ListenForClicks(std::function<void(std::string_view button)> clicked) {
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    connect(button, &QAbstractButton::clicked, button,
            [clicked, name = button->objectName().toStdString()] { clicked(name); });
  }
}

void MainWindow::ListenForDroppedFiles(
    std::function<void(const std::filesystem::path& file)> dropped) {
  // Replaces any earlier listener; an empty function leaves drops accepted but unreported.
  dropped_ = std::move(dropped);
}

void MainWindow::AnswerFileDialogWith(std::optional<std::filesystem::path> file) {
  if (FileDialogControl* dialog = FileDialog()) {
    // nullopt goes through as no answer; a path is turned back into a QString by QStringFromPath,
    // matching how PathFromQString turned it into bytes.
    dialog->AnswerNextWith(file ? std::optional(QStringFromPath(*file)) : std::nullopt);
  }
}

}  // namespace veyla::window
