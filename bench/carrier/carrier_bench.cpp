// Hiding and reading cost the same on a small and a huge carrier, because only the trailer
// and the ciphertext are touched; and veyla-cli hides 64 and 512 MiB side by side with
// `openssl enc` encrypting the same bytes with DES-ECB, in a few MiB of memory whatever the
// size (peak_MiB), and reads them back as lean.
//
// Files live under /tmp; the 4 GiB carrier is sparse and takes no disk space.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "carrier/append_record.h"
#include "carrier/carrier_file.h"
#include "carrier/hidden_block.h"
#include "carrier/password_rules.h"
#include "cipher/des.h"
#include "cipher/message_cipher.h"
#include "platform/file.h"

extern char** environ;

namespace veyla {
namespace {

namespace fs = std::filesystem;

const fs::path kScratch = "/tmp/veyla-bench-carrier";
constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
constexpr std::uint64_t kGiB = 1024 * kMiB;

fs::path Carrier(std::uint64_t size) {
  fs::create_directories(kScratch);
  fs::path path = kScratch / ("carrier-" + std::to_string(size));
  { std::ofstream touch(path, std::ios::binary | std::ios::trunc); }
  fs::resize_file(path, size);  // sparse: no blocks are written
  return path;
}

const ByteString& Ciphertext() {
  static const ByteString c = cipher::EncryptData(ByteString(100, 'm'), carrier::kDefaultPassword);
  return c;
}

void BM_Hide(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0));
  const fs::path path = Carrier(size);
  for (auto _ : state) {
    auto appended = carrier::AppendBlock(path, Ciphertext(), 0);
    if (!appended) state.SkipWithError(appended.error().Describe().c_str());
    state.PauseTiming();
    fs::resize_file(path, size);  // back to the bare carrier, so it never grows
    state.ResumeTiming();
  }
  fs::remove(path);
}

void BM_Read(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0));
  const fs::path path = Carrier(size);
  if (!carrier::AppendBlock(path, Ciphertext(), 0)) state.SkipWithError("append failed");
  for (auto _ : state) {
    // As a reader does: shared lock, a look for a torn tail, then the trailer and ciphertext.
    auto file = platform::File::OpenForReading(path).value();
    if (!file.Lock(platform::LockMode::Shared, {})) state.SkipWithError("lock failed");
    if (!carrier::InspectTail(file)) state.SkipWithError("inspect failed");
    const ByteString tail = carrier::ReadTail(file).value();
    if (!carrier::HasMarker(tail)) state.SkipWithError("no marker");
    const carrier::Trailer trailer = carrier::ParseTrailer(tail);
    const auto password = carrier::ChooseReadPassword(trailer.passwordFlag, "");
    const ByteString ciphertext = carrier::ReadCiphertext(file, trailer.cipherLength).value();
    benchmark::DoNotOptimize(cipher::DecryptData(ciphertext, *password));
  }
  fs::remove(path);
}

BENCHMARK(BM_Hide)->Arg(4 * kKiB)->Arg(4 * kGiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read)->Arg(4 * kKiB)->Arg(4 * kGiB)->Unit(benchmark::kMicrosecond);

// --- Large messages through the programs ----------------------------------------------
// Each run's peak memory (the child's maximum resident set) is reported as peak_MiB. The
// kernel carries the spawning process's high-water mark over the exec, so figures below this
// program's own resident size (about 8 MiB) show as that size; /usr/bin/time -v tells them.

// A file of `mib` MiB of pseudo-random bytes, made once per size.
fs::path DataFile(std::int64_t mib) {
  fs::create_directories(kScratch);
  fs::path p = kScratch / ("data-" + std::to_string(mib) + "MiB");
  if (fs::exists(p)) return p;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  std::mt19937_64 random(1973);
  std::vector<std::uint64_t> chunk((4 * kMiB) / sizeof(std::uint64_t));
  for (std::int64_t i = 0; i < mib / 4; ++i) {
    for (auto& word : chunk) word = random();
    out.write(reinterpret_cast<const char*>(chunk.data()),
              static_cast<std::streamsize>(chunk.size() * sizeof(std::uint64_t)));
  }
  return p;
}

struct Ran {
  int status = -1;
  double peakMiB = 0;
};

// Runs a program with standard input from `input` (or /dev/null) and output discarded; its
// exit status and peak memory.
Ran Run(const std::vector<std::string>& args, const fs::path& input = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          static_cast<double>(usage.ru_maxrss) / 1024};
}

// Runs `args` once per iteration (`reset` between runs, untimed) and reports the largest peak
// memory. The caller reports what a run goes through.
void RunEach(benchmark::State& state, const std::vector<std::string>& args, const fs::path& input,
             const std::function<void()>& reset) {
  double peak = 0;
  for (auto _ : state) {
    const Ran ran = Run(args, input);
    if (ran.status != 0) state.SkipWithError((args.front() + " failed").c_str());
    peak = std::max(peak, ran.peakMiB);
    state.PauseTiming();
    reset();
    state.ResumeTiming();
  }
  state.counters["peak_MiB"] = peak;
}

// Reports a run of state.range(0) MiB.
void ReportMiB(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * state.range(0) * static_cast<std::int64_t>(kMiB));
}

// The key openssl needs to encrypt as we do under the default password: our key takes the
// least significant bit of each byte first, standard DES the most significant.
std::string OpensslKeyHex() {
  const cipher::DesKey key = cipher::FoldKey(carrier::kDefaultPassword);
  std::string hex;
  for (std::uint8_t b : key) {
    std::uint8_t reversed = 0;
    for (int i = 0; i < 8; ++i)
      reversed = static_cast<std::uint8_t>(reversed | ((b >> i) & 1) << (7 - i));
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", reversed);
    hex += digits;
  }
  return hex;
}

void HideThroughCli(benchmark::State& state, bool fromStandardInput) {
  const fs::path data = DataFile(state.range(0));
  const fs::path carrier = Carrier(4 * kKiB);
  const std::vector<std::string> args = {VEYLA_CLI_PATH, "hide", carrier.string(), "--data-file",
                                         fromStandardInput ? "-" : data.string()};
  RunEach(state, args, fromStandardInput ? data : fs::path("/dev/null"),
          [&] { fs::resize_file(carrier, 4 * kKiB); });
  ReportMiB(state);
  fs::remove(carrier);
}

void BM_CliHide(benchmark::State& state) {
  HideThroughCli(state, false);
}
void BM_CliHideFromStandardInput(benchmark::State& state) {
  HideThroughCli(state, true);
}

// The whole message to standard output (discarded), as bytes (second argument 1) or as text.
void BM_CliRead(benchmark::State& state) {
  const fs::path data = DataFile(state.range(0));
  const fs::path carrier = Carrier(4 * kKiB);
  if (Run({VEYLA_CLI_PATH, "hide", carrier.string(), "--data-file", data.string()}).status != 0) {
    state.SkipWithError("hide failed");
  }
  std::vector<std::string> args = {VEYLA_CLI_PATH, "read", carrier.string()};
  if (state.range(1) != 0) args.emplace_back("--raw");
  RunEach(state, args, "/dev/null", [] {});
  ReportMiB(state);
  fs::remove(carrier);
}

void BM_OpensslEnc(benchmark::State& state) {
  const fs::path data = DataFile(state.range(0));
  const fs::path out = kScratch / "openssl-out";
  const std::vector<std::string> args = {OPENSSL_PATH, "enc",           "-des-ecb",  "-nosalt",
                                         "-K",         OpensslKeyHex(), "-provider", "legacy",
                                         "-provider",  "default",       "-in",       data.string(),
                                         "-out",       out.string()};
  RunEach(state, args, "/dev/null", [] {});
  ReportMiB(state);
  fs::remove(out);
}

// A 4 KiB carrier behind which `blocks` empty blocks were hidden, made once per count.
fs::path ManyBlocks(std::int64_t blocks) {
  fs::path many = kScratch / ("blocks-" + std::to_string(blocks));
  if (fs::exists(many)) return many;
  fs::rename(Carrier(4 * kKiB), many);
  const ByteString block = carrier::EncodeBlock({}, 0);
  std::ofstream out(many, std::ios::binary | std::ios::app);
  for (std::int64_t i = 0; i < blocks; ++i) {
    out.write(reinterpret_cast<const char*>(block.data()),
              static_cast<std::streamsize>(block.size()));
  }
  return many;
}

// check reads the newest trailer and a bounded number in front of it (for the motion-photo
// look): its time stays flat from one block to a million. list writes a line a block as it
// walks, its memory flat. The items are blocks.
void RunOnManyBlocks(benchmark::State& state, const char* command) {
  RunEach(state, {VEYLA_CLI_PATH, command, ManyBlocks(state.range(0)).string()}, "/dev/null",
          [] {});
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_CliCheckManyBlocks(benchmark::State& state) {
  RunOnManyBlocks(state, "check");
}
void BM_CliListManyBlocks(benchmark::State& state) {
  RunOnManyBlocks(state, "list");
}

BENCHMARK(BM_CliCheckManyBlocks)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_CliListManyBlocks)
    ->Arg(1)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Sizes in MiB. The same bytes go through openssl and veyla-cli side by side.
BENCHMARK(BM_CliHide)
    ->Arg(64)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_CliHideFromStandardInput)
    ->Arg(64)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_CliRead)
    ->Args({512, 1})
    ->Args({512, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_OpensslEnc)
    ->Arg(64)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace veyla

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(veyla::kScratch, ignored);
  return 0;
}
