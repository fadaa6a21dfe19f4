#pragma once
// The nine values the click handlers share for the whole run. All start zero or empty; the
// two file handles start as platform::kNoFile, which no open file can have.

#include <cstdint>

#include "common/byte_string.h"
#include "platform/native_handle.h"

namespace veyla::app {

struct ProgramState {
  int pictureChosen = 0;          // 1 once a picture file name has been taken up
  Text hidePassword;              // password of the last hide (typed, or the default)
  std::int32_t passwordFlag = 0;  // after a hide: 1 typed / 0 default; after a read: the trailer's
  ByteString lastCipherBytes;     // ciphertext of the last hide of this run
  std::int32_t cipherLength = 0;  // after a hide: its length; after a read: the trailer's
  // The file opened by the last hide, and by the last selection or read; each is closed
  // before its click ends, so these only record which file it was.
  platform::NativeHandle writeFileNumber = platform::kNoFile;
  platform::NativeHandle readFileNumber = platform::kNoFile;
  ByteString readBuffer;          // trailer bytes, then during a read the ciphertext
  Text readPassword;              // password of the last read
};

}  // namespace veyla::app
