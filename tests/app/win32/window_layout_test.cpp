// The window as built from its definition: the frame, every control's parent, place, size,
// ID, text, visibility, kind and stacking, the fonts, the colours, and what the window draws
// itself (status line, help text gradient, empty picture box).

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/commands/status_line_texts.h"
#include "app/shell/control_table.h"
#include "app/win32/drawn_controls.h"
#include "app/win32/fonts.h"
#include "app/win32/main_window.h"
#include "platform/windows/wide_text.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"
#include "support/whole_files.h"
#include "support/window_harness.h"

namespace veyla::win32::testing {
namespace {

using platform::windows::Utf16FromUtf8;

using shell::ControlDefinition;
using shell::ControlKind;

// A control's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

RECT PlaceInClientArea(const MainWindow& window, std::string_view name) {
  RECT rect;
  GetWindowRect(window.Control(name), &rect);
  MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::wstring ClassOf(HWND control) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  return name;
}

LONG_PTR StyleOf(HWND control) {
  return GetWindowLongPtrW(control, GWL_STYLE);
}
LONG_PTR ExStyleOf(HWND control) {
  return GetWindowLongPtrW(control, GWL_EXSTYLE);
}

// The client area of a control the window draws itself, as it paints it.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;

  COLORREF At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

Capture CaptureClient(HWND control) {
  RECT client;
  GetClientRect(control, &client);
  Capture capture{client.right, client.bottom, {}};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, capture.width, capture.height);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      capture.pixels.push_back(GetPixel(memory, x, y));
    }
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return capture;
}

COLORREF ToColorRef(const shell::Rgb& rgb) {
  return RGB(rgb.red, rgb.green, rgb.blue);
}

// The help text as its label lays it out: how many lines show something, how far apart, in
// how much height.
struct HelpTextLines {
  int count = 0;
  int pitch = 0;
  int height = 0;
};

HelpTextLines WrappedHelpText(HWND help) {
  RECT client;
  GetClientRect(help, &client);
  HDC dc = GetDC(help);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(help, WM_GETFONT, 0, 0)));
  std::vector<std::wstring> lines = WrapText(dc, TextOf(help), client.right);
  const int pitch = LinePitch(dc);
  SelectObject(dc, previous);
  ReleaseDC(help, dc);
  while (!lines.empty() && lines.back().empty()) {
    lines.pop_back();  // the closing empty lines show nothing
  }
  return {static_cast<int>(lines.size()), pitch, client.bottom};
}

class WindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = ShowWindow();
    ASSERT_NE(window_, nullptr);
  }
  HWND Control(std::string_view name) const { return window_->Control(name); }

  std::unique_ptr<MainWindow> window_;
};

TEST_F(WindowLayoutTest, FixedFrameAtItsPlaceWithSystemMenuAndCloseButtonOnly) {
  const HWND main = window_->Handle();
  const LONG_PTR style = StyleOf(main);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CHILD), 0);
  EXPECT_EQ(ExStyleOf(main) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), 0);  // in the taskbar
  EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
  EXPECT_EQ(GetMenu(main), nullptr);
  EXPECT_TRUE(IsWindowVisible(main));

  RECT outer;
  GetWindowRect(main, &outer);
  EXPECT_EQ(outer.left, 50);
  EXPECT_EQ(outer.top, 50);
  RECT client;
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 843);
  EXPECT_EQ(client.bottom, 527);

  EXPECT_EQ(TextOf(main), Utf16FromUtf8(shell::kWindowTitle));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(GetClassLongPtrW(main, GCLP_HBRBACKGROUND)),
            GetSysColorBrush(COLOR_BTNFACE));
  // The program's icon, large and small (this test program carries the same icon resource).
  EXPECT_NE(GetClassLongPtrW(main, GCLP_HICON), 0);
  EXPECT_NE(GetClassLongPtrW(main, GCLP_HICONSM), 0);
  HMENU system = GetSystemMenu(main, FALSE);
  ASSERT_NE(system, nullptr);
  EXPECT_NE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(WindowLayoutTest, EveryControlInItsContainerAtItsPlace) {
  for (std::size_t row = 0; row < shell::kControls.size(); ++row) {
    const ControlDefinition& control = shell::kControls[row];
    SCOPED_TRACE(std::string(control.name));
    const HWND handle = Control(control.name);
    if (control.kind == ControlKind::FileDialog) {
      EXPECT_EQ(handle, nullptr);  // no window until it is opened
      continue;
    }
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetDlgCtrlID(handle), kFirstControlId + static_cast<int>(row));
    const HWND container =
        control.container == shell::kWindowName ? window_->Handle() : Control(control.container);
    EXPECT_EQ(GetParent(handle), container);
    const RECT place = PlaceInParent(handle);
    EXPECT_EQ(place.left, control.x);
    EXPECT_EQ(place.top, control.y);
    EXPECT_EQ(place.right - place.left, control.width);
    EXPECT_EQ(place.bottom - place.top, control.height);
    EXPECT_EQ(IsWindowVisible(handle) != FALSE, control.visible);
    EXPECT_EQ(TextOf(handle), Utf16FromUtf8(control.text));
  }
}

TEST_F(WindowLayoutTest, ControlsInsideGroupBoxesLieAtTheGroupBoxsPlacePlusTheirOwn) {
  const std::vector<std::pair<std::string_view, POINT>> places{
      {"标签7", {24, 288}},    {"编辑框1", {24, 56}},   {"按钮1", {240, 240}},
      {"浏览按钮", {677, 40}}, {"编辑框4", {480, 400}}, {"图片框2", {400, 80}},
      {"标签6", {16, 472}},    {"按钮2", {104, 480}}};
  for (const auto& [name, expected] : places) {
    SCOPED_TRACE(std::string(name));
    const RECT place = PlaceInClientArea(*window_, name);
    EXPECT_EQ(place.left, expected.x);
    EXPECT_EQ(place.top, expected.y);
  }
}

TEST_F(WindowLayoutTest, EachKindHasItsClassStylesAndBorder) {
  constexpr LONG_PTR kFramed = WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE;
  struct Expected {
    std::wstring className;
    LONG_PTR styles;    // all of them set
    LONG_PTR absent;    // none of them set
    LONG_PTR exStyles;  // all of them set
  };
  const std::map<ControlKind, Expected> kinds{
      {ControlKind::Label,
       {L"Static", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX, WS_TABSTOP, 0}},
      {ControlKind::StatusLine, {L"Veyla.StatusLine", 0, WS_TABSTOP | WS_BORDER, 0}},
      {ControlKind::HelpText, {L"Veyla.HelpText", 0, WS_TABSTOP, kFramed}},
      {ControlKind::MultiLineEdit,
       {L"Edit",
        WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN,
        ES_PASSWORD | ES_READONLY | ES_NOHIDESEL, kFramed}},
      {ControlKind::LineEdit,
       {L"Edit", WS_TABSTOP | ES_AUTOHSCROLL,
        ES_MULTILINE | ES_PASSWORD | ES_READONLY | ES_NOHIDESEL, WS_EX_CLIENTEDGE}},
      {ControlKind::MaskedLineEdit,
       {L"Edit", WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, ES_MULTILINE | ES_NOHIDESEL,
        WS_EX_CLIENTEDGE}},
      {ControlKind::PushButton, {L"Button", BS_MULTILINE | BS_CENTER | BS_VCENTER, 0, 0}},
      {ControlKind::GroupBox, {L"Button", BS_GROUPBOX, WS_TABSTOP, 0}},
      {ControlKind::PictureBox, {L"Veyla.PictureBox", 0, WS_TABSTOP, kFramed}},
  };
  for (const ControlDefinition& control : shell::kControls) {
    const auto expected = kinds.find(control.kind);
    if (expected == kinds.end()) {
      continue;
    }
    SCOPED_TRACE(std::string(control.name));
    const HWND handle = Control(control.name);
    EXPECT_EQ(lstrcmpiW(ClassOf(handle).c_str(), expected->second.className.c_str()), 0);
    EXPECT_EQ(StyleOf(handle) & expected->second.styles, expected->second.styles);
    EXPECT_EQ(StyleOf(handle) & expected->second.absent, 0);
    EXPECT_EQ(ExStyleOf(handle) & expected->second.exStyles, expected->second.exStyles);
    if (control.kind == ControlKind::PushButton) {
      // A plain push button: never the default one, so Enter clicks none.
      EXPECT_EQ(StyleOf(handle) & BS_TYPEMASK, BS_PUSHBUTTON);
    }
  }
  EXPECT_EQ(SendMessageW(Control("编辑框4"), EM_GETPASSWORDCHAR, 0, 0), L'*');
}

TEST_F(WindowLayoutTest, WithinAContainerTheFirstDefinedIsOnTop) {
  std::map<std::string_view, std::vector<HWND>> defined;
  for (const ControlDefinition& control : shell::kControls) {
    if (const HWND handle = Control(control.name)) {
      defined[control.container].push_back(handle);
    }
  }
  for (const auto& [container, controls] : defined) {
    SCOPED_TRACE(std::string(container));
    const HWND parent = container == shell::kWindowName ? window_->Handle() : Control(container);
    std::vector<HWND> stacked;  // top first
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      stacked.push_back(child);
    }
    EXPECT_EQ(stacked, controls);
  }
}

TEST_F(WindowLayoutTest, StatusLineInSongAtFourteenPixelsOthersInTheWindowFont) {
  const auto fontOf = [&](std::string_view name) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(name), WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    return font;
  };
  const LOGFONTW status = fontOf("标签6");
  EXPECT_EQ(status.lfHeight, -14);
  EXPECT_EQ(status.lfWeight, FW_NORMAL);
  EXPECT_FALSE(status.lfItalic);
  EXPECT_FALSE(status.lfUnderline);
  EXPECT_EQ(status.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(std::wstring(status.lfFaceName), FirstInstalledFace(kStatusLineFaces));

  const HFONT windowFont =
      reinterpret_cast<HFONT>(SendMessageW(Control("编辑框1"), WM_GETFONT, 0, 0));
  ASSERT_NE(windowFont, nullptr);
  if (const std::wstring song = FirstInstalledFace(kWindowFaces); !song.empty()) {
    const LOGFONTW window = fontOf("编辑框1");
    EXPECT_EQ(std::wstring(window.lfFaceName), song);
    EXPECT_EQ(window.lfHeight, -12);
  }
  for (const ControlDefinition& control : shell::kControls) {
    const bool showsText = control.kind != ControlKind::StatusLine &&
                           control.kind != ControlKind::PictureBox &&
                           control.kind != ControlKind::FileDialog;
    if (const HWND handle = Control(control.name); showsText) {
      SCOPED_TRACE(std::string(control.name));
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0)), windowFont);
    }
  }
  if (!FirstInstalledFace(kWindowFaces).empty() || !FirstInstalledFace(kChineseUiFaces).empty()) {
    EXPECT_TRUE(HasGlyphsFor(windowFont, L"请选择需要的图片"));
  }
}

// Every text the handlers can show in the status line fits on its one line: in the line's own
// font and in every other installed face that stands in for SimSun.
TEST_F(WindowLayoutTest, EveryStatusTextFitsTheStatusLine) {
  const HWND status = Control("标签6");
  RECT client;
  GetClientRect(status, &client);
  const RECT area = StatusLineTextArea(client);
  const int room = area.right - area.left;
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(status, WM_GETFONT, 0, 0)), sizeof(font), &font);
  std::vector<std::wstring> faces{font.lfFaceName};
  for (std::wstring_view face : kStatusLineFaces) {
    if (FirstInstalledFace(std::span(&face, 1)) == face) faces.emplace_back(face);
  }
  HDC dc = GetDC(status);
  for (const std::wstring& face : faces) {
    LOGFONTW each = font;
    std::fill(std::begin(each.lfFaceName), std::end(each.lfFaceName), L'\0');
    face.copy(each.lfFaceName, std::size(each.lfFaceName) - 1);
    const HFONT measured = CreateFontIndirectW(&each);
    const HGDIOBJ previous = SelectObject(dc, measured);
    for (const std::string& text : app::testing::EveryStatusLineText()) {
      const std::wstring wide = Utf16FromUtf8(text);
      SIZE size{};
      GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
      EXPECT_LE(size.cx, room) << text << " in " << platform::windows::Utf8FromUtf16(face);
    }
    SelectObject(dc, previous);
    DeleteObject(measured);
  }
  ReleaseDC(status, dc);
}

// The controls are sized for the Song face: in it the whole help text, wrapped to the label's
// width one character height per line, fits inside the frame.
TEST_F(WindowLayoutTest, TheWholeHelpTextFitsItsLabelInTheSongFace) {
  if (FirstInstalledFace(kWindowFaces).empty()) {
    GTEST_SKIP() << "neither SimSun nor AR PL UMing CN is installed";
  }
  const HelpTextLines help = WrappedHelpText(Control("标签7"));
  EXPECT_EQ(help.pitch, kWindowFontPixels);
  EXPECT_LE(help.count * help.pitch, help.height) << help.count << " lines";
}

TEST_F(WindowLayoutTest, RevealedMessageRedOnPinkOtherBoxesInTheSystemsColours) {
  const auto colours = [&](std::string_view name) {
    HDC dc = GetDC(Control(name));
    // The box asks its parent, a group box, which passes the question on to the window.
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(Control(name)), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(Control(name))));
    LOGBRUSH fill{};
    GetObjectW(brush, sizeof(fill), &fill);
    const std::pair<COLORREF, COLORREF> result{GetTextColor(dc), fill.lbColor};
    ReleaseDC(Control(name), dc);
    return result;
  };
  EXPECT_EQ(colours("编辑框3"), std::make_pair(RGB(255, 0, 0), RGB(255, 168, 255)));
  for (const char* name : {"编辑框1", "编辑框2", "文件名编辑框", "编辑框4"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(colours(name),
              std::make_pair(GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)));
  }
}

TEST_F(WindowLayoutTest, HelpTextDrawnOverTheGradientInsideItsFrame) {
  const HWND help = Control("标签7");
  RECT client;
  GetClientRect(help, &client);
  EXPECT_LT(client.right, 336 - 4);  // the frame takes at least two pixels on each side
  EXPECT_LT(client.bottom, 168 - 4);

  SetWindowTextW(help, L"");  // the gradient alone
  const Capture plain = CaptureClient(help);
  for (int x = 0; x < plain.width; ++x) {
    ASSERT_EQ(plain.At(x, 0), ToColorRef(shell::GradientColumnColour(x, plain.width))) << x;
    ASSERT_EQ(plain.At(x, plain.height - 1), plain.At(x, 0)) << x;
  }

  SetWindowTextW(help, L"帮助");
  const Capture written = CaptureClient(help);
  // Smoothed strokes blend with the background but keep teal's hue: green and blue well above
  // red, which the silver-to-pink background never has.
  bool teal = false;
  for (int y = 0; y < 20 && !teal; ++y) {
    for (int x = 0; x < 30 && !teal; ++x) {
      const COLORREF pixel = written.At(x, y);
      teal = GetGValue(pixel) - GetRValue(pixel) >= 30 && GetBValue(pixel) - GetRValue(pixel) >= 30;
    }
  }
  EXPECT_TRUE(teal) << "no text in teal at the top-left corner";
}

TEST_F(WindowLayoutTest, StatusLineIsAGreyBoxWithAThinBlackLineAndCutsLongTexts) {
  const HWND status = Control("标签6");
  const Capture empty = CaptureClient(status);
  ASSERT_EQ(empty.width, 360);
  ASSERT_EQ(empty.height, 32);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {0, 0}, {359, 0}, {0, 31}, {359, 31}, {180, 0}, {0, 16}, {359, 16}}) {
    EXPECT_EQ(empty.At(x, y), RGB(0, 0, 0)) << x << "," << y;
  }
  EXPECT_EQ(empty.At(1, 1), RGB(236, 236, 236));
  EXPECT_EQ(empty.At(180, 16), RGB(236, 236, 236));

  SetWindowTextW(status, std::wstring(200, L'图').c_str());
  const Capture full = CaptureClient(status);
  for (int y = 0; y < 32; ++y) {
    EXPECT_EQ(full.At(359, y), RGB(0, 0, 0)) << y;  // the line stays; the text stops inside it
  }
  // Thin smoothed strokes blend with the grey, but keep the blue-violet's hue: far more blue
  // than red or green (black, grey or teal text would not).
  int blueViolet = 0;
  for (COLORREF pixel : full.pixels) {
    const int blue = GetBValue(pixel);
    blueViolet += blue - GetRValue(pixel) >= 40 && blue - GetGValue(pixel) >= 60 ? 1 : 0;
  }
  EXPECT_GT(blueViolet, 0);
}

TEST_F(WindowLayoutTest, PictureBoxStartsEmptyInTheWindowsBackground) {
  PictureBox* box = window_->Pictures();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->HasPicture());
  const Capture empty = CaptureClient(Control("图片框2"));
  for (COLORREF pixel : empty.pixels) {
    ASSERT_EQ(pixel, GetSysColor(COLOR_BTNFACE));
  }
}

}  // namespace
}  // namespace veyla::win32::testing

namespace veyla::win32::testing {
namespace {

// The program lays itself out per monitor, as its manifest declares (this test program carries
// the same manifest), so the system never stretches it as a bitmap.
TEST_F(WindowLayoutTest, AwareOfEachMonitorsScale) {
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window_->Handle())),
            DPI_AWARENESS_PER_MONITOR_AWARE);
}

// The window laid out for a screen of `dpi` pixels per inch: every place and size and both
// fonts times the scale (rounded to whole pixels), the help text still whole inside its label.
void ExpectLaidOutFor(const MainWindow& window, UINT dpi) {
  const auto scaled = [dpi](int pixels) { return (pixels * static_cast<int>(dpi) + 48) / 96; };
  EXPECT_EQ(window.Dpi(), dpi);
  RECT client;
  GetClientRect(window.Handle(), &client);
  EXPECT_EQ(client.right, scaled(shell::kClientWidth));
  EXPECT_EQ(client.bottom, scaled(shell::kClientHeight));
  for (const ControlDefinition& control : shell::kControls) {
    if (control.kind == ControlKind::FileDialog) continue;
    SCOPED_TRACE(std::string(control.name));
    const RECT place = PlaceInParent(window.Control(control.name));
    EXPECT_EQ(place.left, scaled(control.x));
    EXPECT_EQ(place.top, scaled(control.y));
    EXPECT_EQ(place.right - place.left, scaled(control.width));
    EXPECT_EQ(place.bottom - place.top, scaled(control.height));
  }
  const auto characterHeight = [&](std::string_view name) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window.Control(name), WM_GETFONT, 0, 0)),
               sizeof(font), &font);
    return -font.lfHeight;
  };
  EXPECT_EQ(characterHeight("标签6"), scaled(kStatusLineCharacterHeight));
  if (!FirstInstalledFace(kWindowFaces).empty()) {
    EXPECT_EQ(characterHeight("编辑框1"), scaled(kWindowFontPixels));
  }

  // The whole help text, wrapped to the label's width, one line pitch apart.
  const HelpTextLines help = WrappedHelpText(window.Control("标签7"));
  EXPECT_LE(help.count * help.pitch, help.height) << help.count << " lines";
}

// Started on a screen of any scale (tests/app/win32/CMakeLists.txt runs this at 96, 144 and
// 192 pixels per inch, VEYLA_TEST_DPI saying which), the window is built for it.
TEST_F(WindowLayoutTest, BuiltForTheScaleOfTheScreen) {
  const char* expected = std::getenv("VEYLA_TEST_DPI");
  const UINT dpi = GetDpiForSystem();
  EXPECT_EQ(dpi, expected != nullptr ? std::strtoul(expected, nullptr, 10) : kBaseDpi);
  ExpectLaidOutFor(*window_, dpi);
}

// Moved to a screen of 150 % or 200 % the window lays itself out again, a picture decoded
// again at the box's device pixels. Back at 100 % it is exactly as it was.
TEST_F(WindowLayoutTest, LaidOutAgainForTheScaleOfTheScreenItIsOn) {
  veyla::testing::ScratchDir folder;
  const auto photo = folder / "photo.jpg";
  veyla::testing::WriteFileBytes(photo, MakeJpeg(1600, 400, DetailedPixel));
  window_->Pictures()->ShowPictureFile(photo);
  const Capture helpBefore = CaptureClient(Control("标签7"));
  const HWND main = window_->Handle();
  const auto moveTo = [&](UINT dpi) {
    RECT suggested;
    GetWindowRect(main, &suggested);
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  };
  for (const UINT dpi : {144U, 192U}) {
    SCOPED_TRACE(dpi);
    moveTo(dpi);
    ExpectLaidOutFor(*window_, dpi);
    // The picture, four times as wide as high, fills the box's width at device pixels, not
    // stretched from a smaller one.
    const PictureBox& pictures = *window_->Pictures();
    const picture::DecodedPicture* shown = pictures.Picture();
    ASSERT_NE(shown, nullptr);
    const RECT inner = pictures.InnerArea();
    EXPECT_EQ(shown->image.Width(), inner.right - inner.left);
  }

  moveTo(96);
  RECT client;
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, shell::kClientWidth);
  EXPECT_EQ(client.bottom, shell::kClientHeight);
  const Capture helpAfter = CaptureClient(Control("标签7"));
  EXPECT_EQ(helpAfter.pixels, helpBefore.pixels);
}

}  // namespace
}  // namespace veyla::win32::testing
