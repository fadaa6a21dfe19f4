/*
 * Converts a box's text to GB18030 for storing and back to UTF-8 for showing.
 */
#include "app/commands/stored_text.h"

#include "text/encoding.h"

namespace veyla::app {

Result<Text> StoredTextOf(Window& window, EditBox box) {
  auto typed = window.GetText(box);
  // The window's own refusal passes through unchanged.
  if (!typed) return typed.error();
  return text::EncodeGb18030(typed.value());
}

void ShowStoredText(Window& window, EditBox box, const Text& stored) {
  // Bytes after the first zero are dropped.
  window.SetText(box, text::Utf8FromGb18030(TextUpToZero(stored)));
}

}  // namespace veyla::app
