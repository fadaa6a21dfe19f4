// Conversion throughput, ours against glibc's iconv (one conversion handle kept open, its best
// case), both ways, on 1 MiB of text of three kinds: Chinese (two-byte codes), Latin with
// accents and symbols (mostly four-byte codes, found by search), emoji (supplementary), plain
// ASCII (stored alike in both) and mixed (short ASCII and Chinese runs by turns, as in
// bench/cli/floors.sh). Goals: 2 GiB/s on ASCII, 600 MiB/s on Chinese.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/iconv_converter.h"
#include "text/encoding.h"

namespace {

constexpr std::size_t kTextSize = std::size_t{1} << 20;

enum Kind : std::int64_t { kChinese, kLatin, kEmoji, kAscii, kMixed };

// The sample's UTF-8: its characters repeated up to about kTextSize bytes.
std::string Sample(std::int64_t kind) {
  std::string_view piece;
  switch (kind) {
    case kChinese:
      piece = "您的Veyla已经隐藏在图片中了，请记住密码。这是一张普通图片，没有隐藏的Veyla哦~\n";
      break;
    case kAscii:
      piece = "Your message is hidden in the picture; keep the password somewhere safe.\n";
      break;
    case kMixed:
      piece = "Veyla keeps a message at the end of a picture. 藏在图片末尾的一段话。\n";
      break;
    case kLatin:
      piece = "Ærøskøbing, São Paulo, Kraków, Ağrı — “¿Qué?” ½ € ™ ← ∞ Ω ñ\n";
      break;
    default:
      piece = "😀🀄🎉🐉 𠮷 🌏🙂\n";
      break;
  }
  std::string text;
  while (text.size() < kTextSize) text += piece;
  return text;
}

void SetRate(benchmark::State& state, std::size_t inputSize) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(inputSize));
}

void BM_EncodeGb18030(benchmark::State& state) {
  const std::string utf8 = Sample(state.range(0));
  for (auto _ : state) {
    auto stored = veyla::text::EncodeGb18030(utf8);
    benchmark::DoNotOptimize(stored);
  }
  SetRate(state, utf8.size());
}

void BM_IconvToGb18030(benchmark::State& state) {
  const std::string utf8 = Sample(state.range(0));
  veyla::testing::IconvConverter toGb("GB18030", "UTF-8");
  std::string stored;
  for (auto _ : state) {
    if (!toGb.ok() || !toGb.Convert(utf8, stored)) {
      state.SkipWithError("iconv cannot convert the sample");
      break;
    }
    benchmark::DoNotOptimize(stored);
  }
  SetRate(state, utf8.size());
}

void BM_DecodeGb18030(benchmark::State& state) {
  const std::string stored = veyla::text::EncodeGb18030(Sample(state.range(0))).value();
  for (auto _ : state) {
    auto shown = veyla::text::DecodeGb18030(stored);
    benchmark::DoNotOptimize(shown);
  }
  SetRate(state, stored.size());
}

void BM_IconvFromGb18030(benchmark::State& state) {
  const std::string stored = veyla::text::EncodeGb18030(Sample(state.range(0))).value();
  veyla::testing::IconvConverter toUtf8("UTF-8", "GB18030");
  std::string shown;
  for (auto _ : state) {
    if (!toUtf8.ok() || !toUtf8.Convert(stored, shown)) {
      state.SkipWithError("iconv cannot convert the sample");
      break;
    }
    benchmark::DoNotOptimize(shown);
  }
  SetRate(state, stored.size());
}

void Kinds(benchmark::internal::Benchmark* b) {
  b->ArgName("kind")->Arg(kChinese)->Arg(kLatin)->Arg(kEmoji)->Arg(kAscii)->Arg(kMixed);
}

BENCHMARK(BM_EncodeGb18030)->Apply(Kinds);
BENCHMARK(BM_IconvToGb18030)->Apply(Kinds);
BENCHMARK(BM_DecodeGb18030)->Apply(Kinds);
BENCHMARK(BM_IconvFromGb18030)->Apply(Kinds);

}  // namespace
