#pragma once
// Reading a carrier, alike for every edge. Opening it: the file is share-locked from its
// trailer to its ciphertext, so a reader sees it before or after another program's hide, never
// in between; how long to wait for such a hide is the caller's (a click waits briefly, the
// command line as long as it takes). What it holds: the command line's check and the window's
// choosing step read the same answer, so they cannot disagree about a file.

#include <filesystem>

#include "carrier/append_record.h"
#include "carrier/hidden_block.h"
#include "common/error.h"
#include "platform/file.h"

namespace veyla::app {

struct ReadCarrier {
  platform::File file;       // open for reading and locked shared until it closes
  carrier::TailReport tail;  // its size, and whether an interrupted hide left a torn tail
};

// Opens the carrier at `path` for reading only (a read-only carrier is still read), waiting for
// a writer's lock as `wait` says.
Result<ReadCarrier> OpenForReading(const std::filesystem::path& path,
                                   const platform::LockWait& wait);

// The same for a file a folder listing has just shown to be a regular file, in as few calls
// to the system as can be (File::OpenListedForReading): `name` in `folder` when the folder is
// held open, otherwise `name` alone is the path; a name that is now a link is refused unless
// `followLink`.
Result<ReadCarrier> OpenListedForReading(const platform::Folder* folder,
                                         const std::filesystem::path& name, bool followLink,
                                         const platform::LockWait& wait);

enum class CarrierState {
  NoMessage,  // the file ends in no trailer, or in one whose block cannot fit in front of it
  Message,    // it ends in a readable block's trailer
  TornTail,   // an interrupted hide left a torn tail at its end
};

struct CarrierFinding {
  CarrierState state = CarrierState::NoMessage;
  carrier::Trailer trailer;  // for Message: the flag and ciphertext length found
  bool motionPhoto = false;  // the picture in front of the blocks is a motion photo
  // For NoMessage, when motion photos are looked for: the file starts as a JPEG but does not
  // end as one (in FF D9), nor is it a motion photo. Where no record of an interrupted hide
  // can be kept, such an end may be the partial block of one; it may as well be another
  // program's data or a cut picture. Nothing tells which, so the file is not called clean.
  bool strayEnd = false;
};

// Whether the examination looks for a motion photo too (a few more reads).
enum class MotionPhotoLook { Skip, Look };

// Examines `carrier`, reading only what the answer needs under its lock: the last 12 bytes
// and, when asked, what tells a motion photo under the blocks in front of a torn tail
// (carrier::FindMotionPhotoUnderBlocks: a bounded number of trailers back to the picture's end,
// a maker's trailer there, the XMP of the picture's first segments). The cost does not grow
// with the number of blocks.
Result<CarrierFinding> ExamineCarrier(ReadCarrier& carrier, MotionPhotoLook look);

}  // namespace veyla::app
