#pragma once
// Qt ends the process with abort() (exit status 134) when it finds no display to open
// windows on, after several lines about platform plugins, before any of the program's code
// can act. While a StartUpMessages object lives, Qt's messages are held back instead; a fatal
// one (Qt could not start on any display) ends the process with kExitNoDisplay
// (command_line.h) after one line
// on standard error saying that no graphical display was found. When the object goes, the
// held messages go out as usual.
//
// Create one just before the QApplication and drop it right after.

namespace veyla::window {

class StartUpMessages {
 public:
  StartUpMessages();
  ~StartUpMessages();
  StartUpMessages(const StartUpMessages&) = delete;
  StartUpMessages& operator=(const StartUpMessages&) = delete;
};

}  // namespace veyla::window
