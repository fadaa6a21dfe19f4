#pragma once
// What a carrier holds, as every edge tells it: the command line's check and the window's
// choosing step read the same answer, so they cannot disagree about a file.

#include "app/commands/carrier_reading.h"
#include "carrier/hidden_block.h"
#include "common/error.h"

namespace veyla::app {

enum class CarrierState {
  NoMessage,  // the file ends in no trailer, or in one whose block cannot fit in front of it
  Message,    // it ends in a readable block's trailer
  TornTail,   // an interrupted hide left a torn tail at its end
};

struct CarrierFinding {
  CarrierState state = CarrierState::NoMessage;
  carrier::Trailer trailer;  // for Message: the flag and ciphertext length found
  bool motionPhoto = false;  // the picture in front of the blocks is a motion photo
};

// Whether the examination looks for a motion photo too (a few more reads).
enum class MotionPhotoLook { Skip, Look };

// Examines `carrier`, reading only what the answer needs under its lock: the last 12 bytes
// and, when asked, what tells a motion photo (the trailers back to the picture's end, a maker's
// trailer there, the XMP of the picture's first segments).
Result<CarrierFinding> ExamineCarrier(ReadCarrier& carrier, MotionPhotoLook look);

}  // namespace veyla::app
