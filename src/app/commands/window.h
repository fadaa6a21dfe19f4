#pragma once
// The six operations the main window offers its click handlers. The Qt and Win32 windows
// implement it; tests use a fake. No operation runs a handler. Texts cross it as UTF-8: the
// stored encoding is the handlers' business alone.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/error.h"

namespace veyla::app {

// The edit boxes the handlers read or write, by the controls' names.
enum class EditBox {
  Message,          // 编辑框1: the message to hide (multi-line)
  HidePassword,     // 编辑框2: the password for hiding
  FileName,         // 文件名编辑框: the carrier file's path
  RevealedMessage,  // 编辑框3: the revealed message (multi-line)
  ReadPassword,     // 编辑框4: the password for reading (masked)
};

class Window {
 public:
  virtual ~Window() = default;

  // The box's whole text as UTF-8; the lines of a multi-line box are joined by "\r\n"; an
  // empty box gives the empty text. Text that UTF-8 cannot carry (an unpaired UTF-16
  // surrogate) is not given at all: the call fails with ErrorKind::InvalidText, so that no
  // handler hides or uses anything but what was typed.
  virtual Result<std::string> GetText(EditBox box) = 0;
  // Replaces the box's whole text (UTF-8).
  virtual void SetText(EditBox box, std::string_view utf8) = 0;
  // Replaces the status line's (标签6) text (UTF-8) and redraws it at once.
  virtual void SetCaption(std::string_view utf8) = 0;
  // Shows the picture held in the file (图片框2). A file that cannot be opened or holds no
  // recognised picture, or the empty path, leaves the box without a picture.
  virtual void SetPicture(const std::filesystem::path& file) = 0;
  // Shows the file dialog (通用对话框1) modally: true when the user confirmed a file.
  virtual bool OpenFileDialog() = 0;
  // The dialog's file name (UTF-8): the full path after a confirmed choice, otherwise what it
  // held before (empty until the first confirmed choice).
  virtual std::string DialogFileName() = 0;
};

}  // namespace veyla::app
