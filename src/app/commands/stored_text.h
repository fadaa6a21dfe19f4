#pragma once
// Where the window's text meets the stored encoding (GB18030): only the message and the
// passwords are stored; every other text stays UTF-8.

#include "app/commands/window.h"
#include "common/byte_string.h"
#include "common/error.h"

namespace veyla::app {

// What the box holds as stored text. Text that GB18030 cannot carry unchanged (a character
// whose code would read back as another) fails with ErrorKind::Unrepresentable, text that is
// not UTF-8 with ErrorKind::InvalidText, as the window's own refusal does.
Result<Text> StoredTextOf(Window& window, EditBox box);

// Shows a stored text in the box, up to its first zero byte.
void ShowStoredText(Window& window, EditBox box, const Text& stored);

}  // namespace veyla::app
