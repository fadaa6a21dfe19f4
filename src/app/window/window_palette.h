#pragma once
// The window's colours, fixed whatever the desktop's theme: under a dark theme the window
// looks as it does under a light one. Black text on white in the edit boxes, black text on
// the window's background in the labels and on the buttons, the window's background a light
// grey button face (239, 239, 239). Controls with colours of their own (编辑框3, 标签6, 标签7)
// set them over this palette.

#include <QPalette>

namespace veyla::window {

inline constexpr int kButtonFaceGrey = 239;

// Every role of every colour group is set, so nothing is taken from the application's palette.
QPalette WindowPalette();

}  // namespace veyla::window
