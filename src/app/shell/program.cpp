/*
 * Runs the window program's life over a Toolkit: Run builds the window, routes clicks and drops to
 * the handlers, shows it, runs the event loop and then the exit routine. A window that cannot be
 * built or storage that cannot be obtained goes through Fail, which shows the fatal error box
 * once, clears the exit routine and ends the process, or the loop where endProcess returns. After
 * that, failed_ stops every further handler.
 */
#include "app/shell/program.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <system_error>
#include <utility>

#include "app/commands/handlers.h"

namespace veyla::shell {
namespace {

// 0: nothing recorded (a request for 0 bytes is served as 1 and never fails for its size).
std::atomic<std::size_t> lastFailedSize{0};

// nullopt when no failure has been recorded.
std::optional<std::size_t> LastFailedAllocationSize() noexcept {
  // Zero means no failure recorded, so a failed request for 4096 bytes gives 4096, while none
  // gives nullopt and the box's text names no size.
  const std::size_t bytes = lastFailedSize.load();
  if (bytes == 0) {
    return std::nullopt;
  }
  return bytes;
}

// The handler the button of that name runs; nullptr for a name that is no button's, or a
// button without a handler.
const ClickHandler* HandlerOfButton(const ClickHandlers& handlers, std::string_view button) {
  // An empty ClickHandler counts as no handler and gives nullptr, so RunClickHandler ignores that
  // button's clicks.
  const std::pair<std::string_view, const ClickHandler*> bindings[] = {
      {control::kBrowseButton, &handlers.selectPicture},
      {control::kHideButton, &handlers.hideMessage},
      {control::kReadButton, &handlers.readMessage},
      {control::kTestPictureButton, &handlers.loadTestPicture},
      {control::kDecryptLastButton, &handlers.decryptLastBlock},
  };
  for (const auto& [name, handler] : bindings) {
    if (name == button) {
      return *handler ? handler : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

std::string FatalErrorText(FatalCause cause, std::optional<std::size_t> bytes) {
  std::string text = "程序遇到了运行时错误，即将退出。\n\n";
  switch (cause) {
    case FatalCause::WindowNotBuilt:
      text += "主窗口无法载入。";
      break;
    case FatalCause::OutOfStorage:
      text += bytes ? "内存不足：无法取得 " + std::to_string(*bytes) + " 字节的存储空间。"
                    : std::string("内存不足：无法取得所需的存储空间。");
      break;
  }
  return text;
}

void EndProcessNow(int exitCode) {
  // std::_Exit runs no atexit functions and no destructors, so the exit routine slot never runs.
  std::_Exit(exitCode);
}

void RecordFailedAllocation(std::size_t bytes) noexcept {
  lastFailedSize.store(bytes);
}

bool EnterProgramFolder(Toolkit& toolkit) {
  const std::optional<std::filesystem::path> folder = toolkit.ProgramFolder();
  if (!folder) {
    return false;
  }
  std::error_code error;
  // The error_code overload does not throw; on failure the working folder stays as it was.
  std::filesystem::current_path(*folder, error);
  return !error;
}

ProgramHooks ProgramDefaultHooks() {
  ProgramHooks hooks;
  hooks.onMainWindowCreated = app::OnMainWindowCreated;
  hooks.releaseGlobals = app::ReleaseGlobals;
  hooks.clicks = {app::SelectPicture, app::HideMessage, app::ReadMessage, app::LoadTestPicture,
                  app::DecryptLastBlock};
  return hooks;
}

Program::Program(Toolkit& toolkit, ProgramHooks hooks)
    : toolkit_(toolkit), hooks_(std::move(hooks)) {}

Program::~Program() {
  toolkit_.ReportStorageFailuresTo(nullptr);
}

int Program::Run(const std::optional<std::filesystem::path>& startingPicture) {
  // Registered before the window is built, so storage failures while building or in the loop reach
  // Fail.
  toolkit_.ReportStorageFailuresTo([this] { FailForLackOfStorage(); });
  // Filled before anything can fail, so that Fail has a routine to clear.
  exitRoutine_ = [this] {
    if (hooks_.releaseGlobals) {
      hooks_.releaseGlobals(state_);
    }
  };
  if (!BuildWindow()) {
    Fail(FatalCause::WindowNotBuilt, std::nullopt);
    return -1;
  }
  if (!StartUp(startingPicture)) {
    return -1;
  }

  looping_ = true;
  // While looping_ is true, Fail can end this loop with -1 when endProcess returns.
  const int exitCode = toolkit_.RunEventLoop(*window_);
  looping_ = false;

  // The window is gone before the exit routine runs; the slot is read once and cleared.
  window_.reset();
  if (std::function<void()> routine = std::exchange(exitRoutine_, nullptr)) {
    routine();
  }
  return exitCode;
}

std::optional<std::filesystem::path> DroppedPicture(std::span<const std::filesystem::path> files) {
  std::error_code unknown;
  // The error_code overloads do not throw.
  if (files.size() != 1 || files.front().empty() ||
      !std::filesystem::exists(files.front(), unknown) ||
      std::filesystem::is_directory(files.front(), unknown)) {
    return std::nullopt;
  }
  return files.front();
}

bool Program::BuildWindow() {
  try {
    window_ = toolkit_.BuildWindow(hooks_.controls);
    return window_ != nullptr;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool Program::StartUp(const std::optional<std::filesystem::path>& startingPicture) {
  try {
    // Listeners are attached before OnMainWindowCreated runs and before the window is shown.
    window_->ListenForClicks([this](std::string_view button) { RunClickHandler(button); });
    window_->ListenForDroppedFiles(
        [this](const std::filesystem::path& file) { ChoosePicture(file); });
    if (hooks_.onMainWindowCreated) {
      hooks_.onMainWindowCreated(state_);
    }
  } catch (const std::bad_alloc&) {
    FailForLackOfStorage();
    return false;
  }
  window_->ShowFirstTime();
  // The starting picture is chosen only after the first show, through the browse handler's own
  // path.
  if (startingPicture) {
    ChoosePicture(*startingPicture);
  }
  // Choosing the starting picture can fail for storage, which Fail records in failed_.
  return !failed_;
}

void Program::RunClickHandler(std::string_view button) {
  if (failed_) {
    return;
  }
  const ClickHandler* handler = HandlerOfButton(hooks_.clicks, button);
  if (handler == nullptr) {
    return;
  }
  // A bad_alloc from a handler becomes the fatal storage error instead of leaving the event loop.
  try {
    (*handler)(state_, *window_);
  } catch (const std::bad_alloc&) {
    FailForLackOfStorage();
  }
}

void Program::ChoosePicture(const std::filesystem::path& file) {
  // The answer is dropped afterwards, so one the handler did not take cannot confirm a later real
  // opening of the dialog.
  window_->AnswerFileDialogWith(file);
  RunClickHandler(control::kBrowseButton);
  window_->AnswerFileDialogWith(std::nullopt);
}

void Program::FailForLackOfStorage() {
  Fail(FatalCause::OutOfStorage, LastFailedAllocationSize());
}

void Program::Fail(FatalCause cause, std::optional<std::size_t> bytes) {
  // Only the first failure shows a box.
  if (failed_) {
    return;
  }
  failed_ = true;
  // Clearing the slot means releaseGlobals never runs after a fatal error.
  exitRoutine_ = nullptr;
  const std::string text = FatalErrorText(cause, bytes);
  if (hooks_.showFatalErrorBox) {
    hooks_.showFatalErrorBox(text);
  } else {
    toolkit_.ShowFatalErrorBox(text);
  }
  hooks_.endProcess(-1);
  // During start-up no loop is running; Run then returns -1 itself.
  if (looping_) {
    toolkit_.EndEventLoop(-1);
  }
}

}  // namespace veyla::shell
