#include "app/commands/block_listing.h"

#include "carrier/password_rules.h"

namespace veyla::app {

namespace {

// Tells the sink that a block opened just before the first of its message goes on: the read
// checks the length word before it hands anything on, so a block that does not open has
// said nothing yet.
class OpenedMessage final : public MessageSink {
 public:
  OpenedMessage(ListingSink& sink, const carrier::BlockPlace& place) : sink_(sink), place_(place) {}

  Result<void> Put(std::span<const std::uint8_t> data) override {
    if (auto told = Tell(); !told) return told;
    return sink_.Message().Put(data);
  }
  Result<void> Finish() override {
    if (auto told = Tell(); !told) return told;
    return sink_.Message().Finish();
  }

  bool Told() const { return told_; }

 private:
  Result<void> Tell() {
    if (told_) return {};
    told_ = true;
    return sink_.Block({place_, BlockOpening::Opened});
  }

  ListingSink& sink_;
  carrier::BlockPlace place_;
  bool told_ = false;
};

Result<void> Open(platform::File& file, const carrier::BlockPlace& place, const Text& typed,
                  ListingSink& sink) {
  const auto password = carrier::ChooseReadPassword(place.trailer.passwordFlag, typed);
  if (!password) return sink.Block({place, BlockOpening::NeedsPassword});
  OpenedMessage message(sink, place);
  auto read = ReadBlockInto(file, place, *password, message);
  if (!read && read.error().kind == ErrorKind::Damaged && !message.Told()) {
    return sink.Block({place, BlockOpening::DoesNotOpen});
  }
  return read;
}

}  // namespace

Result<ListingEnd> ListBlocks(ReadCarrier& carrier, const std::optional<Text>& password,
                              ListingSink& sink) {
  const bool torn = carrier.tail.state == carrier::TailState::Torn;
  carrier::BlockWalk walk(carrier::FileReads(carrier.file),
                          torn ? carrier.tail.from : carrier.tail.size);
  for (;;) {
    auto next = walk.Next();
    if (!next) return next.error();
    if (!next.value()) return ListingEnd{walk.Stop(), walk.StopOffset()};
    const carrier::BlockPlace& place = *next.value();
    auto listed = password ? Open(carrier.file, place, *password, sink)
                           : sink.Block({place, BlockOpening::NotTried});
    if (!listed) return listed.error();
  }
}

}  // namespace veyla::app
