#pragma once
// Every block of a carrier, newest first, as the command line lists them: each block's place,
// where the walk stopped, and with a password what each block opens to. Nothing of the listing
// is held: each block is handed on as the walk finds it, and its message piece by piece, so a
// file of millions of blocks, or of blocks of hundreds of MiB, is listed in the memory of one.

#include <cstdint>
#include <optional>

#include "app/commands/carrier_reading.h"
#include "app/commands/message_operation.h"
#include "carrier/block_walk.h"
#include "common/byte_string.h"
#include "common/error.h"

namespace veyla::app {

// What a block gave the password the listing was asked to try.
enum class BlockOpening {
  NotTried,       // no password was given
  NeedsPassword,  // the block has a password and the empty one was given
  DoesNotOpen,    // the password (or damage) leaves its length word out of place
  Opened,         // its message follows
};

struct ListedBlock {
  carrier::BlockPlace place;
  BlockOpening opening = BlockOpening::NotTried;
};

// Where a listing goes as the walk goes.
class ListingSink {
 public:
  virtual ~ListingSink() = default;
  // The next block towards the start. For an Opened one its message (as stored, GB18030)
  // follows through Message() before the next block.
  virtual Result<void> Block(const ListedBlock& block) = 0;
  virtual MessageSink& Message() = 0;
};

// Where the walk stopped: in front of `stopOffset` no block ends.
struct ListingEnd {
  carrier::WalkStop stop = carrier::WalkStop::StartOfFile;
  std::uint64_t stopOffset = 0;
};

// Walks the blocks of `carrier` from its end (or its torn tail's start) into `sink`, opening
// each with `password` through the same read as a single message when one is given. A failed
// read, or the sink's own failure, ends the listing: what went to the sink before it stays.
Result<ListingEnd> ListBlocks(ReadCarrier& carrier, const std::optional<Text>& password,
                              ListingSink& sink);

}  // namespace veyla::app
