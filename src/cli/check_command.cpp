// check: one record per file, the files examined by a small pool of threads and the records
// written in the order the files were named or found.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/commands/carrier_reading.h"
#include "cli/carrier_access.h"
#include "cli/check_record.h"
#include "cli/commands.h"
#include "cli/ordered_pool.h"
#include "cli/translation.h"
#include "cli/tree_walk.h"
#include "platform/file_name.h"
#include "platform/process_inputs.h"
#include "platform/standard_streams.h"

namespace veyla::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Files between being found and being written out: enough to keep every thread busy past a
// slow file, few enough that a large tree's results are never held at once.
constexpr std::size_t kWindow = 4096;
// Output is gathered up to this size, or for this long, before it is written.
constexpr std::size_t kOutputChunk = std::size_t{64} << 10;
constexpr auto kOutputDelay = std::chrono::milliseconds(100);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// How long a file that another program holds locked is waited for before it is reported and
// passed by: anyone who may read a file can lock it, and a check must come to its end.
constexpr std::chrono::seconds kLockPatience{5};

// What one step of the walk gives, written at its place among the others: a file's record for
// standard output, or for standard error a failure or a note.
struct Outcome {
  std::string record = {};
  std::optional<Error> failure = {};  // a file or folder that could not be examined
  std::string note = {};              // a line to say: a folder passed by
};

Outcome Examine(const FoundFile& file, CheckOutput form) {
  auto carrier = OpenForReading(file, kLockPatience);
  if (!carrier) return {.failure = carrier.error()};
  auto finding = app::ExamineCarrier(carrier.value(), app::MotionPhotoLook::Look);
  if (!finding) return {.failure = Concerning(finding.error(), file.path)};
  return {.record = CheckRecord(file.path, finding.value(), form)};
}

// "veyla-cli: files checked: N" on a terminal's standard error, redrawn now and then and
// taken away before anything else is written, so that it never mixes with the output.
class ProgressLine {
 public:
  // A terminal that cannot move back to the start of a line (TERM=dumb) gets no count.
  ProgressLine()
      : shown_(platform::StandardErrorIsTerminal() &&
               platform::EnvironmentVariable("TERM").value_or("") != "dumb") {}

  void Count(std::size_t done, Clock::time_point now) {
    if (!shown_ || now - drawn_ < kProgressInterval) return;
    drawn_ = now;
    std::string line = "\r";
    line += Fill(Tr("veyla-cli: files checked: {}"), {std::to_string(done)});
    platform::WriteStandardError(line);
    visible_ = true;
  }

  void Erase() {
    if (!visible_) return;
    platform::WriteStandardError("\r\x1b[K");
    visible_ = false;
  }

 private:
  bool shown_;
  bool visible_ = false;
  Clock::time_point drawn_ = Clock::now();
};

// Takes the outcomes in order (on the thread that walks) and writes them: records to standard
// output in chunks, failures to standard error at their place.
class CheckOutputWriter {
 public:
  // False once standard output cannot be written: nothing after it would arrive either.
  bool Take(Outcome&& outcome) {
    ++done_;
    const Clock::time_point now = Clock::now();
    pending_ += outcome.record;
    const bool toSay = outcome.failure || !outcome.note.empty();
    if (toSay || pending_.size() >= kOutputChunk || now - written_ >= kOutputDelay) {
      if (!Flush(now)) return false;
    }
    if (toSay) {
      progress_.Erase();
      if (outcome.failure) status_ = ReportFailure(*outcome.failure);
      platform::WriteStandardError(outcome.note);
    }
    progress_.Count(done_, now);
    return true;
  }

  // Writes what is left and gives the exit status.
  ExitStatus End() {
    const bool flushed = Flush(Clock::now());
    progress_.Erase();
    if (!flushed) return ReportFailure(*outputError_);
    return status_;
  }

 private:
  bool Flush(Clock::time_point now) {
    written_ = now;
    if (pending_.empty() || outputError_) return !outputError_;
    progress_.Erase();
    auto written = WriteOutput(pending_);
    pending_.clear();
    if (!written) outputError_ = written.error();
    return written.ok();
  }

  std::string pending_;
  Clock::time_point written_ = Clock::now();
  std::size_t done_ = 0;
  ExitStatus status_ = kExitSuccess;
  std::optional<Error> outputError_;
  ProgressLine progress_;
};

// A file's check mostly waits for the disk: a cold tree is read fastest with several reads in
// flight on each core (a disk queue, a network share's round trips), and threads that find
// their files cached cost little more than the cores would.
constexpr std::size_t kThreadsPerCore = 4;
constexpr std::size_t kFewestThreads = 8;

std::size_t PoolThreads() {
  return std::max<std::size_t>(kFewestThreads,
                               kThreadsPerCore * std::thread::hardware_concurrency());
}

}  // namespace

ExitStatus RunCheck(const Options& options) {
  CheckOutputWriter writer;
  OrderedPool<Outcome> pool(PoolThreads(), kWindow, [&writer](Outcome&& outcome) {
    return writer.Take(std::move(outcome));
  });
  // A folder's failure or note goes out at its place among the files.
  const WalkSinks sinks{
      [&pool, form = options.checkOutput](FoundFile file) {
        return pool.Submit([file = std::move(file), form] { return Examine(file, form); });
      },
      [&pool](const Error& error) { pool.Submit([error] { return Outcome{.failure = error}; }); },
      [&pool](const std::filesystem::path& folder, bool within) {
        std::string note =
            Fill(within ? Tr("veyla-cli: {}: a link leads back to a folder being checked; passed "
                             "by\n")
                        : Tr("veyla-cli: {}: a link leads to a folder already checked; passed "
                             "by\n"),
                 {platform::Utf8FromPath(folder)});
        pool.Submit([note = std::move(note)] { return Outcome{.note = note}; });
      },
  };
  WalkArguments(options.files, WalkRules{options.recursive, options.followLinks, options.allFiles},
                sinks);
  pool.Finish();
  return writer.End();
}

}  // namespace veyla::cli
