#pragma once
// The two labels the window draws itself: the status line (标签6) and the help text (标签7).
// Both are window classes of their own whose window text is the text they show; like every
// label they take no focus and let mouse clicks through to what lies beneath. Text that does
// not fit is cut off at the inner edge.
//
// Status line: light grey box with a thin black line; one line of blue-violet text,
// left-aligned and centred vertically, in the font WM_SETFONT gave it. Setting its text
// redraws it.
//
// Help text: the silver-pink-grey gradient (gradient.h) across its client area (inside the
// frame its window styles give it), teal text wrapped to the width from the top-left corner
// down, one character height per line (wrapped_text.h).
//
// CreateWindowExW's last argument points to the label's colours (shell::ControlColours); the
// label keeps a copy.

#include <windows.h>

namespace veyla::win32 {

inline constexpr wchar_t kStatusLineClass[] = L"Veyla.StatusLine";
inline constexpr wchar_t kHelpTextClass[] = L"Veyla.HelpText";

// Registers both classes for this module; true when they are (or were already) registered.
bool RegisterDrawnLabelClasses(HINSTANCE instance);

}  // namespace veyla::win32
