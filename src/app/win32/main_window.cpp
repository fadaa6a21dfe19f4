/*
 * Builds the program's main window on Win32 and answers its messages. Create checks the control
 * table, registers the classes and creates the window with this object as its create parameter,
 * then the controls, group boxes first so the rest can be placed in them. Procedure binds the
 * handle to the object at WM_NCCREATE and routes later messages through GuardEvent to
 * HandleMessage. HandleMessage turns clicks into clicked_ calls by control name, answers colour
 * requests from colours_, lays out again at a new DPI and passes dropped files on. controls_ and
 * names_ map names and handles both ways and are filled together in CreateControl.
 */
#include "app/win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <utility>
#include <vector>

#include "app/shell/program.h"
#include "app/win32/drawn_controls.h"
#include "app/win32/fonts.h"
#include "app/win32/win32_toolkit.h"
#include "platform/windows/wide_text.h"

namespace veyla::win32 {
namespace {

using platform::windows::Utf16FromUtf8;
using platform::windows::Utf8FromUtf16;
using shell::ControlDefinition;
using shell::ControlKind;

// What a box shows, or ErrorKind::InvalidText for an unpaired surrogate, which UTF-8 cannot
// carry: it would become U+FFFD, and be hidden or used as a password as that. The system's
// conversion refuses such text when asked to (WC_ERR_INVALID_CHARS).
Result<std::string> CheckedUtf8FromUtf16(std::wstring_view wide) {
  // Only the length is asked for, since with WC_ERR_INVALID_CHARS the call returns zero on an
  // unpaired surrogate; empty text is skipped because a zero length also makes the call return
  // zero.
  if (!wide.empty() &&
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                          nullptr, 0, nullptr, nullptr) == 0) {
    return Error{ErrorKind::InvalidText, 0, "convert", "UTF-16 text with an unpaired surrogate"};
  }
  return Utf8FromUtf16(wide);
}

// The window class and styles of each kind of control.
struct KindStyle {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

// The "framed" border: a raised dialog-style outer frame with a sunken edge inside it.
constexpr DWORD kFramed = WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE;
constexpr DWORD kSunken = WS_EX_CLIENTEDGE;

KindStyle StyleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      // Plain labels stay on one line, are centred vertically and show '&' as itself rather than
      // as a mnemonic.
      return {L"STATIC", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case ControlKind::StatusLine:
      return {kStatusLineClass, 0, 0};
    case ControlKind::HelpText:
      return {kHelpTextClass, 0, kFramed};
    case ControlKind::MultiLineEdit:
      return {L"EDIT",
              WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_LEFT | ES_MULTILINE | ES_AUTOHSCROLL |
                  ES_AUTOVSCROLL | ES_WANTRETURN,
              kFramed};
    case ControlKind::LineEdit:
      return {L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, kSunken};
    case ControlKind::MaskedLineEdit:
      return {L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | ES_PASSWORD, kSunken};
    case ControlKind::PushButton:
      return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER, 0};
    case ControlKind::GroupBox:
      return {L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, 0};
    case ControlKind::PictureBox:
      return {kPictureBoxClass, 0, kFramed};
    // The file dialog has no window of its own: the null class name below makes CreateControl
    // refuse it.
    case ControlKind::FileDialog:
      break;
  }
  return {nullptr, 0, 0};
}

// A group box's children send their notifications and colour requests to the group box;
// the window is the one that answers them. The group box, which leaves its inside to its
// parent, fills it itself: the window does not paint beneath its children.
LRESULT CALLBACK ServeAsContainer(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR id, DWORD_PTR) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT inside;
      GetClientRect(handle, &inside);
      FillRect(reinterpret_cast<HDC>(wParam), &inside, GetSysColorBrush(COLOR_BTNFACE));
      // Nonzero tells the system the background is already erased.
      return 1;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Build makes every group box a child of the main window, so this goes to the window's
      // HandleMessage and its answer is returned as the group box's.
      return SendMessageW(GetParent(handle), message, wParam, lParam);
    case WM_NCDESTROY:
      // Uses the same id 1 that Build installed the subclass with.
      RemoveWindowSubclass(handle, ServeAsContainer, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(handle, message, wParam, lParam);
}

bool IsEditBox(HWND handle) {
  wchar_t className[16] = {};
  // A class name longer than the buffer is cut off and so cannot compare equal to "Edit"; the
  // comparison ignores case.
  return GetClassNameW(handle, className, 16) != 0 && lstrcmpiW(className, L"Edit") == 0;
}

bool IsMultiLineEditBox(HWND handle) {
  return IsEditBox(handle) && (GetWindowLongPtrW(handle, GWL_STYLE) & ES_MULTILINE) != 0;
}

HICON LoadProgramIcon(HINSTANCE instance, int sizeMetric) {
  const int size = GetSystemMetrics(sizeMetric);
  // LR_SHARED leaves the icon to the system, so it is never destroyed here; the size is the
  // system's metric for large or small icons.
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, size,
                                       size, LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

std::unique_ptr<MainWindow> MainWindow::Create(std::span<const ControlDefinition> controls,
                                               FileDialogPrompt prompt) {
  std::unique_ptr<MainWindow> window(new MainWindow);
  // A table that fails HoldsTogether gives no window; after a failed Build the destructor destroys
  // whatever window was made.
  if (!shell::HoldsTogether(controls) || !window->Build(controls, std::move(prompt))) {
    return nullptr;
  }
  return window;
}

MainWindow::~MainWindow() {
  if (handle_ != nullptr) {
    // Cleared first so that a window destroyed along with its object does not post WM_QUIT from
    // WM_DESTROY.
    quitWhenDestroyed_ = false;
    DestroyWindow(handle_);
  }
}

bool MainWindow::Build(std::span<const ControlDefinition> controls, FileDialogPrompt prompt) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadProgramIcon(instance, SM_CXICON);
  windowClass.hIconSm = LoadProgramIcon(instance, SM_CXSMICON);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kMainWindowClass;
  if (!RegisterWindowClass(windowClass) || !RegisterDrawnControlClasses(instance)) {
    return false;
  }

  // The client area is the definition's; the frame around it is the system's.
  constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT outer{0, 0, shell::kClientWidth, shell::kClientHeight};
  // The same extended style as at creation, so the outer size fits the client size at 96 DPI;
  // another scale is corrected by LayOut below.
  AdjustWindowRectEx(&outer, style, FALSE, WS_EX_ACCEPTFILES);
  const std::wstring title = Utf16FromUtf8(shell::kWindowTitle);
  // Files dragged from Explorer can be dropped anywhere on it (WM_DROPFILES).
  if (CreateWindowExW(WS_EX_ACCEPTFILES, kMainWindowClass, title.c_str(), style,
                      shell::kFirstShownX, shell::kFirstShownY, outer.right - outer.left,
                      outer.bottom - outer.top, nullptr, nullptr, instance, this) == nullptr) {
    return false;
  }
  // WM_NCCREATE has already set handle_ during CreateWindowExW, so the DPI, fonts and dialog can
  // use it here.
  definition_ = controls;
  dpi_ = GetDpiForWindow(handle_);
  windowFont_ = CreateWindowFont(dpi_);
  statusFont_ = CreateStatusLineFont(dpi_);
  dialog_ = std::make_unique<FileDialogControl>(std::move(prompt), handle_);

  // Containers first, so every control finds its parent.
  std::map<std::string_view, HWND> containers{{shell::kWindowName, handle_}};
  for (std::size_t row = 0; row < controls.size(); ++row) {
    const ControlDefinition& control = controls[row];
    if (control.kind != ControlKind::GroupBox) {
      continue;
    }
    HWND group = CreateControl(control, handle_, ControlId(control.name, controls));
    // Subclassed at once, so that the controls created inside it next send their notifications on
    // to the window.
    if (group == nullptr || !SetWindowSubclass(group, ServeAsContainer, 1, 0)) {
      return false;
    }
    containers[control.name] = group;
  }
  for (const ControlDefinition& control : controls) {
    if (control.kind == ControlKind::GroupBox || control.kind == ControlKind::FileDialog) {
      continue;
    }
    if (CreateControl(control, containers.at(control.container),
                      ControlId(control.name, controls)) == nullptr) {
      return false;
    }
  }

  // Within a container the first control is on top: sending each to the bottom in turn
  // leaves the last one there.
  for (const ControlDefinition& control : controls) {
    if (HWND handle = Control(control.name)) {
      SetWindowPos(handle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  // The controls were already created at scaled sizes, but the frame was sized for 96 DPI; LayOut
  // corrects it.
  if (dpi_ != kBaseDpi) {
    LayOut(dpi_);
  }
  return true;
}

void MainWindow::LayOut(UINT dpi) {
  // The new fonts are made before any control switches, and the old ones are released only after
  // every control holds a new one.
  GdiObject<HFONT> windowFont = CreateWindowFont(dpi);
  GdiObject<HFONT> statusFont = CreateStatusLineFont(dpi);
  dpi_ = dpi;
  // The frame as the system draws it now (its own metrics for the new scale) around the
  // scaled client area.
  RECT outer;
  RECT client;
  GetWindowRect(handle_, &outer);
  GetClientRect(handle_, &client);
  // For example, a client width of 400 at 144 DPI becomes Scaled(400, 144) = 600, plus the frame
  // width (outer minus client) as the system now draws it.
  SetWindowPos(handle_, nullptr, 0, 0,
               outer.right - outer.left - client.right + Scaled(shell::kClientWidth, dpi),
               outer.bottom - outer.top - client.bottom + Scaled(shell::kClientHeight, dpi),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const ControlDefinition& control : definition_) {
    HWND handle = Control(control.name);
    if (handle == nullptr) {
      continue;
    }
    SetWindowPos(handle, nullptr, Scaled(control.x, dpi), Scaled(control.y, dpi),
                 Scaled(control.width, dpi), Scaled(control.height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    HFONT font = control.kind == ControlKind::StatusLine ? statusFont.get() : windowFont.get();
    if (font == nullptr) {
      font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  // The controls no longer use the old fonts.
  windowFont_ = std::move(windowFont);
  statusFont_ = std::move(statusFont);
  if (PictureBox* pictures = Pictures()) {
    pictures->Refit();
  }
  InvalidateRect(handle_, nullptr, TRUE);
}

HWND MainWindow::CreateControl(const ControlDefinition& control, HWND container, int id) {
  const KindStyle kind = StyleOf(control.kind);
  if (kind.className == nullptr) {
    return nullptr;
  }
  // Drawn labels without colours of their own get the shell's defaults, since they need a colour
  // set to draw at all.
  std::optional<shell::ControlColours> colours = control.colours;
  if (control.kind == ControlKind::StatusLine && !colours) {
    colours = shell::kStatusLineColours;
  } else if (control.kind == ControlKind::HelpText && !colours) {
    colours = shell::kHelpTextColours;
  }
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind.style | (control.visible ? WS_VISIBLE : 0);
  const std::wstring text = Utf16FromUtf8(control.text);
  HWND handle = CreateWindowExW(kind.exStyle, kind.className, text.c_str(), style,
                                Scaled(control.x, dpi_), Scaled(control.y, dpi_),
                                Scaled(control.width, dpi_), Scaled(control.height, dpi_),
                                container, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), colours ? &*colours : nullptr);
  if (handle == nullptr) {
    return nullptr;
  }

  HFONT font = control.kind == ControlKind::StatusLine ? statusFont_.get() : windowFont_.get();
  if (font == nullptr) {
    font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  // FALSE: no redraw now; the window is painted as a whole when it is first shown.
  SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (IsEditBox(handle)) {
    SendMessageW(handle, EM_SETLIMITTEXT, 0, 0);  // as long as the system allows
    if (control.kind == ControlKind::MaskedLineEdit) {
      SendMessageW(handle, EM_SETPASSWORDCHAR, L'*', 0);
    }
    // Only edit boxes keep colours here, for ControlColours to answer WM_CTLCOLOREDIT; drawn
    // labels use their own copy.
    if (colours) {
      GdiObject<HBRUSH> background;
      if (colours->background) {
        background.reset(CreateSolidBrush(ToColorRef(*colours->background)));
      }
      // Without a background colour the brush stays null, and ControlColours sets only the text
      // colour and falls through to the default background.
      colours_[handle] = {*colours, std::move(background)};
    }
  }
  // For a duplicate name, emplace keeps the first handle in both maps.
  controls_.emplace(std::string(control.name), handle);
  names_.emplace(handle, std::string(control.name));
  return handle;
}

void MainWindow::ShowFirstTime() {
  // ShowWindow activates the window, and WM_ACTIVATE then focuses focusWhenInactive_, so the first
  // control of the cycle is set as that target beforehand.
  focusWhenInactive_ = Control(shell::kFocusCycle.front());
  SetWindowPos(handle_, nullptr, Scaled(shell::kFirstShownX, dpi_),
               Scaled(shell::kFirstShownY, dpi_), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(handle_, SW_SHOW);
  UpdateWindow(handle_);
  // When another window stays in front, the focus is given later, by WM_ACTIVATE.
  if (GetActiveWindow() == handle_) {
    FocusRemembered();
  }
}

HWND MainWindow::Control(std::string_view name) const {
  const auto found = controls_.find(name);
  return found == controls_.end() ? nullptr : found->second;
}

PictureBox* MainWindow::Pictures() const {
  return PictureBox::FromHandle(Control(shell::control::kPictureBox));
}

bool MainWindow::TranslateKeyboard(const MSG& message) {
  // Only key presses aimed at this window or its children are taken; returning true keeps the
  // message from being dispatched.
  if (handle_ == nullptr || message.message != WM_KEYDOWN ||
      (message.hwnd != handle_ && !IsChild(handle_, message.hwnd))) {
    return false;
  }
  switch (message.wParam) {
    case VK_TAB:
      MoveFocus(GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_ESCAPE:
      // Exactly what the close button does.
      SendMessageW(handle_, WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    case VK_RETURN:
      // Enter is swallowed everywhere except in a multi-line box, where it breaks the line.
      return !IsMultiLineEditBox(message.hwnd);
    default:
      return false;
  }
}

void MainWindow::MoveFocus(bool backwards) {
  const auto& cycle = shell::kFocusCycle;
  const std::size_t count = cycle.size();
  const HWND focused = GetFocus();
  // From outside the cycle, Tab goes to its first control and Shift+Tab to its last.
  std::size_t from = backwards ? 0 : count - 1;
  for (std::size_t i = 0; i < count; ++i) {
    if (focused != nullptr && Control(cycle[i]) == focused) {
      from = i;
    }
  }
  for (std::size_t step = 1; step <= count; ++step) {
    // Adding count - step instead of subtracting keeps the unsigned index from wrapping; the last
    // step comes back to the starting control, and if none is visible and enabled, the focus stays
    // where it is.
    const std::size_t next = (from + (backwards ? count - step : step)) % count;
    HWND target = Control(cycle[next]);
    if (target != nullptr && IsWindowVisible(target) && IsWindowEnabled(target)) {
      SetFocus(target);
      if (IsEditBox(target)) {
        SendMessageW(target, EM_SETSEL, 0, -1);  // as a dialog box does
      }
      return;
    }
  }
}

void MainWindow::FocusRemembered() {
  HWND target = focusWhenInactive_;
  // The remembered handle may belong to a destroyed, hidden or disabled control, so it is checked
  // before use.
  if (target == nullptr || !IsWindow(target) || !IsWindowVisible(target) ||
      !IsWindowEnabled(target)) {
    target = Control(shell::kFocusCycle.front());
  }
  if (target != nullptr) {
    SetFocus(target);
  }
}

LRESULT MainWindow::ControlColours(UINT message, HDC dc, HWND control) {
  // Only edit boxes created with colours are found here; every other control takes the branches
  // below.
  if (const auto own = colours_.find(control); own != colours_.end()) {
    const OwnColours& colours = own->second;
    SetTextColor(dc, ToColorRef(colours.colours.text));
    if (colours.background) {
      SetBkColor(dc, ToColorRef(*colours.colours.background));
      return reinterpret_cast<LRESULT>(colours.background.get());
    }
  }
  if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
    // Labels, group boxes and the corners of buttons lie on the window's background.
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcW(handle_, message, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(control));
}

void MainWindow::TakeDroppedFiles(HDROP drop) {
  std::vector<std::filesystem::path> files;
  // An index of 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The first call gives the length without its terminator, so +1 makes room for it; the resize
    // then drops the terminator the second call wrote.
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
    files.emplace_back(std::move(name));
  }
  // Releases the drop's memory; the handle cannot be queried after this.
  DragFinish(drop);
  // DroppedPicture chooses among the files; nothing happens when it returns nothing or no handler
  // is set.
  if (const auto picture = shell::DroppedPicture(files); picture && dropped_) {
    dropped_(*picture);
  }
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Menus and accelerators send lParam zero, and only clicks from controls listed in names_
      // reach clicked_.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        const auto name = names_.find(reinterpret_cast<HWND>(lParam));
        if (name != names_.end() && clicked_) {
          clicked_(name->second);
        }
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return ControlColours(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DPICHANGED: {
      // Where the system suggests, then the sizes for the new scale.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(handle_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      // The high word is the new vertical DPI, which LayOut takes as the scale for both
      // directions.
      LayOut(HIWORD(wParam));
      return 0;
    }
    case WM_DROPFILES:
      TakeDroppedFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_ACTIVATE:
      // As a dialog box: the control that had the focus gets it back on return.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focused = GetFocus();
        // Focus in another window, or none, is not remembered, so FocusRemembered falls back to
        // the first control of the cycle.
        focusWhenInactive_ = focused != nullptr && IsChild(handle_, focused) ? focused : nullptr;
      } else {
        FocusRemembered();
      }
      return 0;
    case WM_SETFOCUS:
      // The window itself never keeps the focus: it passes it on to a control.
      FocusRemembered();
      return 0;
    case WM_QUERYENDSESSION:
      // A click's handler runs to its end on this thread before this message is taken, so a
      // session never ends with a block half written or not yet cut back; nothing else waits
      // to be saved.
      return TRUE;
    case WM_DESTROY:
      if (quitWhenDestroyed_) {
        // Ends the message loop; skipped when the destructor is the one destroying the window.
        PostQuitMessage(0);
      }
      return 0;
    case WM_NCDESTROY: {
      // handle_ is cleared so the destructor does not destroy the window again, and the user data
      // is zeroed so any later message goes straight to DefWindowProcW.
      const HWND destroyed = std::exchange(handle_, nullptr);
      SetWindowLongPtrW(destroyed, GWLP_USERDATA, 0);
      return DefWindowProcW(destroyed, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE brings the create parameter that Build passed; messages that come before it find
  // no object and are left to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* window =
        static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    window->handle_ = handle;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (window == nullptr) {
    return DefWindowProcW(handle, message, wParam, lParam);
  }
  // std::bad_alloc from any handler becomes the fatal out-of-storage report and a result of 0,
  // instead of unwinding through the system.
  return GuardEvent([&] { return window->HandleMessage(message, wParam, lParam); });
}

// Each lone \r, lone \n or \r\n pair becomes one \r\n: "a\nb\r\nc\rd" becomes "a\r\nb\r\nc\r\nd",
// as a multi-line edit box needs \r\n to break lines.
std::wstring WithWindowsLineBreaks(std::wstring_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      result += L"\r\n";
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
        ++i;
      }
    } else {
      result += text[i];
    }
  }
  return result;
}

Result<std::string> MainWindow::GetText(app::EditBox box) {
  HWND control = Control(shell::ControlName(box));
  // A box with no control reads as empty text, not as an error.
  return control == nullptr ? std::string() : CheckedUtf8FromUtf16(WindowText(control));
}

void MainWindow::SetText(app::EditBox box, std::string_view utf8) {
  HWND control = Control(shell::ControlName(box));
  if (control == nullptr) {
    return;
  }
  std::wstring shown = Utf16FromUtf8(utf8);
  if (IsMultiLineEditBox(control)) {
    shown = WithWindowsLineBreaks(shown);
  }
  SetWindowTextW(control, shown.c_str());
}

void MainWindow::SetCaption(std::string_view utf8) {
  if (HWND status = Control(shell::control::kStatusLine)) {
    // The status line is one of the drawn labels, which redraw themselves whenever their text is
    // set.
    SetWindowTextW(status, Utf16FromUtf8(utf8).c_str());
    UpdateWindow(status);  // at once, not when the handler has returned
  }
}

void MainWindow::SetPicture(const std::filesystem::path& file) {
  if (PictureBox* pictures = Pictures()) {
    pictures->ShowPictureFile(file);
  }
}

bool MainWindow::OpenFileDialog() {
  return dialog_->Open();
}

std::string MainWindow::DialogFileName() {
  return Utf8FromUtf16(dialog_->FileName());
}

void MainWindow::AnswerFileDialogWith(std::optional<std::filesystem::path> file) {
  // The path is passed as UTF-16, the form the Win32 dialog returns names in.
  dialog_->AnswerNextWith(file ? std::optional(file->wstring()) : std::nullopt);
}

}  // namespace veyla::win32
