#pragma once
// Qt's own texts in Chinese, like the rest of the window: the file dialog's labels, buttons,
// columns and messages ("File not found" and the like) come from Qt, not from the program.

namespace veyla::window {

// Loads Qt's Simplified Chinese translations from the Qt installation (Debian:
// qt6-translations-l10n) and installs them for the running application, which owns them.
// False when they are not installed; Qt's English texts then stay.
bool InstallQtChineseTranslations();

}  // namespace veyla::window
