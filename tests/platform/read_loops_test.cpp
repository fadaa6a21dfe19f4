// The loops over single reads, fed by a scripted source: every system's files, pipes,
// terminals and standard input go through them.

#include "platform/read_loops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "support/whole_files.h"

namespace veyla::platform {
namespace {

using veyla::testing::Bytes;

// A source that gives its pieces one read at a time, as a pipe or terminal does; an empty
// piece is an end, as a terminal's Ctrl-D is, and the source may go on after it. Counts the
// reads asked of it.
class ScriptedSource {
 public:
  explicit ScriptedSource(std::vector<std::string> pieces) : pieces_(pieces.begin(), pieces.end()) {}

  ReadSomeFn Reads() {
    return [this](std::span<std::uint8_t> into) -> Result<std::size_t> {
      ++reads_;
      if (pieces_.empty()) return std::size_t{0};
      std::string& next = pieces_.front();
      const std::size_t count = std::min(into.size(), next.size());
      std::copy_n(next.begin(), count, into.begin());
      next.erase(0, count);
      if (next.empty()) pieces_.pop_front();
      return count;
    };
  }
  int reads() const { return reads_; }
  std::size_t piecesLeft() const { return pieces_.size(); }

 private:
  std::deque<std::string> pieces_;
  int reads_ = 0;
};

// The end is met once: a read that comes back short ends the whole read, so what a terminal
// gives after its first Ctrl-D is never asked for.
TEST(ReadUpTo, StopsAtTheFirstEndWhateverFollowsIt) {
  struct Case {
    const char* name;
    std::size_t expected;  // what the caller believed the source holds
    std::string first;
  };
  const Case cases[] = {
      {"nothing expected", 0, "typed"},
      {"exactly what was expected", 5, "typed"},
      {"more than expected", 3, "typed"},
      {"more than the first buffer after growth", 2, std::string(70000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSource source({c.first, "", "after the end"});
    auto read = ReadUpTo(source.Reads(), 1 << 20, c.expected);
    ASSERT_TRUE(read.ok()) << read.error().Describe();
    EXPECT_EQ(read.value(), Bytes(c.first));
    EXPECT_EQ(source.piecesLeft(), 1u) << "read on past the end";
  }
}

TEST(ReadUpTo, JoinsManySmallReadsAndStopsAtItsLimit) {
  ScriptedSource source({"ab", "cd", "ef", "gh"});
  auto read = ReadUpTo(source.Reads(), 5, 0);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), Bytes("abcde"));
}

TEST(ReadUpTo, AFailedReadIsReported) {
  int reads = 0;
  const ReadSomeFn failing = [&reads](std::span<std::uint8_t> into) -> Result<std::size_t> {
    if (++reads == 1) {
      into[0] = 'a';
      return std::size_t{1};
    }
    return ErrorFromErrno("read", EIO);
  };
  auto read = ReadUpTo(failing, 100, 0);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().sysErrno, EIO);
  EXPECT_EQ(read.error().operation, "read");
}

// The limit holds exactly: as much as it allows is read, one byte more is refused, and a
// source already known to be larger is refused before a single read.
TEST(ReadAtMost, TakesUpToTheLimitAndRefusesOneByteMore) {
  struct Case {
    std::string content;
    std::size_t limit;
    std::size_t expected;
    bool fits;
    int mostReads;
  };
  const Case cases[] = {
      {"12345", 5, 0, true, 10},
      {"123456", 5, 0, false, 10},
      {"12345", 5, 5, true, 10},
      {"123456", 5, 6, false, 0},
      {"", 0, 0, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content + " within " + std::to_string(c.limit));
    ScriptedSource source({c.content});
    auto read = ReadAtMost(source.Reads(), c.limit, c.expected);
    if (c.fits) {
      ASSERT_TRUE(read.ok()) << read.error().Describe();
      EXPECT_EQ(read.value(), Bytes(c.content));
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().kind, ErrorKind::FileTooLarge);
      EXPECT_EQ(read.error().operation, "read");
    }
    EXPECT_LE(source.reads(), c.mostReads);
  }
}

// Piece buffers hold every byte asked for, and a large one starts on a huge page's boundary,
// where the system can back it with huge pages.
TEST(PieceBuffer, HoldsItsSizeAndPlacesALargeOneOnAHugePage) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, kHugePage,
                                 (std::size_t{4} << 20) + 3}) {
    SCOPED_TRACE(size);
    const PieceBuffer buffer(size);
    ASSERT_EQ(buffer.Size(), size);
    ASSERT_EQ(buffer.Bytes().size(), size);
    std::fill(buffer.Bytes().begin(), buffer.Bytes().end(), std::uint8_t{0xA5});
    EXPECT_EQ(std::count(buffer.Bytes().begin(), buffer.Bytes().end(), std::uint8_t{0xA5}),
              static_cast<std::ptrdiff_t>(size));
    if (size >= kHugePage) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.Bytes().data()) % kHugePage, 0U);
    }
  }
  PieceBuffer moved(PieceBuffer(64));
  EXPECT_EQ(moved.Size(), 64U);
}

}  // namespace
}  // namespace veyla::platform
