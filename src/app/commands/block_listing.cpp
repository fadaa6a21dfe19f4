#include "app/commands/block_listing.h"

#include <utility>

#include "app/commands/message_operation.h"
#include "carrier/password_rules.h"

namespace veyla::app {

namespace {

// Gathers a block's message whole: a listing shows each on one line.
class GatheredMessage : public MessageSink {
 public:
  Result<void> Put(std::span<const std::uint8_t> data) override {
    message.append(reinterpret_cast<const char*>(data.data()), data.size());
    return {};
  }
  Result<void> Finish() override { return {}; }

  Text message;
};

Result<void> Open(platform::File& file, ListedBlock& block, const Text& typed) {
  const auto password = carrier::ChooseReadPassword(block.place.trailer.passwordFlag, typed);
  if (!password) {
    block.opening = BlockOpening::NeedsPassword;
    return {};
  }
  GatheredMessage gathered;
  auto read = ReadBlockInto(file, block.place, *password, gathered);
  if (!read) {
    if (read.error().kind != ErrorKind::Damaged) return read.error();
    block.opening = BlockOpening::DoesNotOpen;
    return {};
  }
  block.opening = BlockOpening::Opened;
  block.message = std::move(gathered.message);
  return {};
}

}  // namespace

BlockListing ListBlocks(ReadCarrier& carrier, const std::optional<Text>& password) {
  BlockListing listing;
  listing.tail = carrier.tail;
  const bool torn = carrier.tail.state == carrier::TailState::Torn;
  carrier::BlockWalk walk(carrier::FileReads(carrier.file), torn ? carrier.tail.from : carrier.tail.size);
  for (;;) {
    auto next = walk.Next();
    if (!next) {
      listing.failure = next.error();
      return listing;
    }
    if (!next.value()) break;
    ListedBlock block;
    block.place = *next.value();
    if (password) {
      if (auto opened = Open(carrier.file, block, *password); !opened) {
        listing.failure = opened.error();
        return listing;
      }
    }
    listing.blocks.push_back(std::move(block));
  }
  listing.stop = walk.Stop();
  listing.stopOffset = walk.StopOffset();
  return listing;
}

}  // namespace veyla::app
