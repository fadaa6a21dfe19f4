#pragma once
// Every block of a carrier, newest first, as the command line lists them: each block's place,
// where the walk stopped, and with a password what each block opens to.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/commands/carrier_reading.h"
#include "carrier/block_walk.h"
#include "common/byte_string.h"
#include "common/error.h"

namespace veyla::app {

// What a block gave the password the listing was asked to try.
enum class BlockOpening {
  NotTried,       // no password was given
  NeedsPassword,  // the block has a password and the empty one was given
  DoesNotOpen,    // the password (or damage) leaves its length word out of place
  Opened,         // `message` holds what it hides
};

struct ListedBlock {
  carrier::BlockPlace place;
  BlockOpening opening = BlockOpening::NotTried;
  Text message;  // Opened: the message as stored (GB18030)
};

struct BlockListing {
  carrier::TailReport tail;         // the file's size, and where a torn tail begins
  std::vector<ListedBlock> blocks;  // newest first, from the end or the torn tail's start
  carrier::WalkStop stop = carrier::WalkStop::StartOfFile;
  std::uint64_t stopOffset = 0;  // in front of it no block ends
  // A read that failed part way: `blocks` holds those found before it, `stop` means nothing.
  std::optional<Error> failure;
};

// Walks the blocks of `carrier` from its end (or its torn tail's start), opening each with
// `password` through the same read as a single message when one is given.
BlockListing ListBlocks(ReadCarrier& carrier, const std::optional<Text>& password);

}  // namespace veyla::app
