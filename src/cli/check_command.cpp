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

#include "app/commands/carrier_examination.h"
#include "cli/carrier_access.h"
#include "cli/check_record.h"
#include "cli/commands.h"
#include "cli/ordered_pool.h"
#include "cli/tree_walk.h"
#include "platform/file_name.h"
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

// One step of the walk, in the order of the output: a file to examine, or a note about a
// folder, which goes out at its place among the files.
struct Step {
  enum class Kind { File, UnreadableFolder, Loop };
  Kind kind = Kind::File;
  FoundFile file;  // File; the path of the folder otherwise
  Error error;     // UnreadableFolder
};

struct Outcome {
  Step step;
  std::optional<Result<app::CarrierFinding>> finding;  // for a file
};

Result<app::CarrierFinding> Examine(const FoundFile& file) {
  auto carrier = file.listed ? OpenListedForReading(file) : OpenForReading(file.path);
  if (!carrier) return carrier.error();
  return app::ExamineCarrier(carrier.value(), app::MotionPhotoLook::Look);
}

Outcome Work(Step&& step) {
  Outcome outcome{std::move(step), std::nullopt};
  if (outcome.step.kind == Step::Kind::File) {
    outcome.finding = Examine(outcome.step.file);
    outcome.step.file.folder.reset();  // done with: the walk may hold another open
  }
  return outcome;
}

// "veyla-cli: files checked: N" on a terminal's standard error, redrawn now and then and
// taken away before anything else is written, so that it never mixes with the output.
class ProgressLine {
 public:
  ProgressLine() : shown_(platform::StandardErrorIsTerminal()) {}

  void Count(std::size_t done, Clock::time_point now) {
    if (!shown_ || now - drawn_ < kProgressInterval) return;
    drawn_ = now;
    platform::WriteStandardError("\rveyla-cli: files checked: " + std::to_string(done));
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
  explicit CheckOutputWriter(CheckOutput form) : form_(form) {}

  // False once standard output cannot be written: nothing after it would arrive either.
  bool Take(Outcome&& outcome) {
    ++done_;
    const Clock::time_point now = Clock::now();
    if (outcome.finding && *outcome.finding) {
      pending_ += CheckRecord(outcome.step.file.path, outcome.finding->value(), form_);
      if (pending_.size() >= kOutputChunk || now - written_ >= kOutputDelay) {
        if (!Flush(now)) return false;
      }
    } else {
      if (!Flush(now)) return false;
      Note(outcome);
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
    auto written = platform::WriteStandardOutput(pending_);
    pending_.clear();
    if (!written) outputError_ = Concerning(written.error(), "standard output");
    return written.ok();
  }

  // A failure, or a loop passed by, on standard error.
  void Note(const Outcome& outcome) {
    progress_.Erase();
    const Step& step = outcome.step;
    switch (step.kind) {
      case Step::Kind::File:
        status_ = ReportFailure(Concerning(outcome.finding->error(), step.file.path));
        return;
      case Step::Kind::UnreadableFolder:
        status_ = ReportFailure(step.error);
        return;
      case Step::Kind::Loop:
        platform::WriteStandardError("veyla-cli: " + step.file.path +
                                     ": a link leads back to a folder being checked; passed by\n");
        return;
    }
  }

  const CheckOutput form_;
  std::string pending_;
  Clock::time_point written_ = Clock::now();
  std::size_t done_ = 0;
  ExitStatus status_ = kExitSuccess;
  std::optional<Error> outputError_;
  ProgressLine progress_;
};

std::size_t PoolThreads() {
  return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

}  // namespace

ExitStatus RunCheck(const Options& options) {
  CheckOutputWriter writer(options.checkOutput);
  OrderedPool<Step, Outcome> pool(PoolThreads(), kWindow, Work, [&writer](Outcome&& outcome) {
    return writer.Take(std::move(outcome));
  });
  const WalkSinks sinks{
      [&pool](FoundFile file) {
        return pool.Submit(Step{Step::Kind::File, std::move(file), {}});
      },
      [&pool](const Error& error) {
        pool.Submit(Step{Step::Kind::UnreadableFolder, {error.detail, false, nullptr, 0}, error});
      },
      [&pool](const std::filesystem::path& folder) {
        pool.Submit(
            Step{Step::Kind::Loop, {platform::Utf8FromPath(folder), false, nullptr, 0}, {}});
      },
  };
  WalkArguments(options.files, WalkRules{options.recursive, options.followLinks, options.allFiles},
                sinks);
  pool.Finish();
  return writer.End();
}

}  // namespace veyla::cli
