// The keyboard: the focus cycle both ways, Esc closes from every control, Enter starts a line
// only in the multi-line boxes and clicks no button, Space clicks the focused button, the
// focus comes back after the window was inactive.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/shell/control_table.h"
#include "support/window_harness.h"

namespace veyla::win32::testing {
namespace {

// The window with every click recorded.
struct RecordingWindow {
  // Clicks are recorded only when ShowWindow gave a window. The listener captures this, so a
  // RecordingWindow that was moved would leave the listener appending to the old object's clicks.
  RecordingWindow() : window(ShowWindow()) {
    if (window) {
      window->ListenForClicks([this](std::string_view button) { clicks.emplace_back(button); });
    }
  }
  // Owns the window under test; it is null when ShowWindow failed, and the tests dereference it
  // directly.
  std::unique_ptr<MainWindow> window;
  // The name of each clicked button, in click order, so a test can check both that nothing was
  // clicked and which button was clicked.
  std::vector<std::string> clicks;
};

// The focus cycle as a list, starting at the control that has the focus when the window opens.
// Other tests use it as the list of every control that can take the focus.
const std::vector<std::string> kCycle{"编辑框3", "编辑框4", "按钮4",        "按钮1",
                                      "编辑框2", "编辑框1", "文件名编辑框", "浏览按钮"};

// Eight presses each way cover the whole cycle, so the walk must wrap around and end back on the
// control it started from.
TEST(KeyboardTest, TabWalksTheCycleAndShiftTabWalksItBack) {
  RecordingWindow recording;
  MainWindow& window = *recording.window;
  // Later expectations assume this start. If it fails, the forwards and backwards lists are off by
  // a step.
  ASSERT_EQ(FocusedName(window), kCycle.front());  // where the focus goes at first

  std::vector<std::string> forwards;
  for (std::size_t step = 0; step < kCycle.size(); ++step) {
    PressKey(window, VK_TAB);
    forwards.push_back(FocusedName(window));
  }
  std::vector<std::string> backwards;
  for (std::size_t step = 0; step < kCycle.size(); ++step) {
    PressKey(window, VK_TAB, /*shift=*/true);
    backwards.push_back(FocusedName(window));
  }

  // The forwards list is kCycle turned by one: each Tab goes to the next entry, and the eighth
  // press wraps from 浏览按钮 back to 编辑框3.
  EXPECT_EQ(forwards, (std::vector<std::string>{"编辑框4", "按钮4", "按钮1", "编辑框2", "编辑框1",
                                                "文件名编辑框", "浏览按钮", "编辑框3"}));
  // The backwards list is kCycle in reverse order. It starts with 浏览按钮, the entry before 编辑框3, and
  // ends on 编辑框3 again after eight presses.
  EXPECT_EQ(backwards, (std::vector<std::string>{"浏览按钮", "文件名编辑框", "编辑框1", "编辑框2",
                                                 "按钮1", "按钮4", "编辑框4", "编辑框3"}));
  // Tab passed through the multi-line boxes without typing into them, and clicked nothing.
  EXPECT_EQ(TextOf(window.Control("编辑框1")), L"");
  // 编辑框3 is a multi-line box like 编辑框1, so it too would have caught a tab character.
  EXPECT_EQ(TextOf(window.Control("编辑框3")), L"");
  EXPECT_TRUE(recording.clicks.empty());
}

// Each control gets a fresh window, because Escape destroys the window it was pressed in.
TEST(KeyboardTest, EscapeClosesTheWindowFromEveryControl) {
  for (const std::string& name : kCycle) {
    SCOPED_TRACE(name);
    RecordingWindow recording;
    MainWindow& window = *recording.window;
    SetFocus(window.Control(name));
    // PressKey reports whether the key led to a quit request. A null Handle() afterwards shows
    // that the window itself was destroyed, not just hidden.
    const bool quitRequested = PressKey(window, VK_ESCAPE);
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_TRUE(quitRequested);
    EXPECT_TRUE(recording.clicks.empty());
  }
}

// The edit boxes get "ab" first, so a line break or a replaced selection would show up in their
// text. The buttons get an empty string, since there is nothing to type into them.
TEST(KeyboardTest, EnterChangesNothingOutsideTheMultiLineBoxes) {
  struct Case {
    const char* name;
    const wchar_t* typedFirst;
  };
  for (const Case& test :
       {Case{"编辑框2", L"ab"}, Case{"编辑框4", L"ab"}, Case{"文件名编辑框", L"ab"},
        Case{"按钮1", L""}, Case{"按钮4", L""}, Case{"浏览按钮", L""}}) {
    const char* name = test.name;
    SCOPED_TRACE(name);
    RecordingWindow recording;
    MainWindow& window = *recording.window;
    const HWND control = window.Control(name);
    Type(window, control, test.typedFirst);
    const std::wstring before = TextOf(control);
    PressKey(window, VK_RETURN);
    EXPECT_EQ(TextOf(control), before);
    // The focus stays where it was: Enter is not treated like Tab.
    EXPECT_EQ(FocusedName(window), name);
    EXPECT_TRUE(recording.clicks.empty());
    // The window still exists: Enter is not treated like Escape.
    EXPECT_NE(window.Handle(), nullptr);
  }
}

TEST(KeyboardTest, EnterStartsALineInTheMultiLineBoxes) {
  for (const char* name : {"编辑框1", "编辑框3"}) {
    SCOPED_TRACE(name);
    RecordingWindow recording;
    MainWindow& window = *recording.window;
    const HWND box = window.Control(name);
    Type(window, box, L"第一行");
    PressKey(window, VK_RETURN);
    Type(window, box, L"第二行");
    // The break reads back as "\r\n" from the box's text, not as a lone "\n".
    EXPECT_EQ(TextOf(box), L"第一行\r\n第二行");
    EXPECT_TRUE(recording.clicks.empty());
  }
}

// Exactly one click, and only of the focused button: Space does not also reach a default button.
TEST(KeyboardTest, SpaceClicksTheFocusedButton) {
  RecordingWindow recording;
  MainWindow& window = *recording.window;
  SetFocus(window.Control("按钮4"));
  PressKey(window, VK_SPACE);
  EXPECT_EQ(recording.clicks, std::vector<std::string>{"按钮4"});
}

TEST(KeyboardTest, PasswordForReadingShowsStarsTheOtherOneShowsWhatIsTyped) {
  RecordingWindow recording;
  MainWindow& window = *recording.window;
  // EM_GETPASSWORDCHAR gives the masking character, and 0 when the box shows what is typed.
  EXPECT_EQ(SendMessageW(window.Control("编辑框4"), EM_GETPASSWORDCHAR, 0, 0), L'*');
  EXPECT_EQ(SendMessageW(window.Control("编辑框2"), EM_GETPASSWORDCHAR, 0, 0), 0);
  Type(window, window.Control("编辑框2"), L"密码");
  EXPECT_EQ(TextOf(window.Control("编辑框2")), L"密码");
}

TEST(KeyboardTest, FocusComesBackWhenTheWindowIsActiveAgain) {
  RecordingWindow recording;
  MainWindow& window = *recording.window;
  SetFocus(window.Control("编辑框2"));
  // Pump handles the pending focus messages before the activation changes, so it is this focus
  // that must come back.
  Pump(window);

  // Another window of the program takes the activation, then gives it back.
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  // The popup belongs to the same thread and program, so SetActiveWindow can move the activation
  // to it.
  SetActiveWindow(other);
  Pump(window);
  // This checks that the main window really lost the activation; otherwise the final check would
  // prove nothing.
  EXPECT_NE(GetActiveWindow(), window.Handle());
  SetActiveWindow(window.Handle());
  Pump(window);
  // The other window is destroyed before the check, and its messages are pumped, so the result is
  // the focus after the main window is active again.
  DestroyWindow(other);
  Pump(window);

  EXPECT_EQ(FocusedName(window), "编辑框2");
}

}  // namespace
}  // namespace veyla::win32::testing
