// Conversion throughput, ours against glibc's iconv (one conversion handle kept open, its best
// case), both ways, on 1 MiB of text of three kinds: Chinese (two-byte codes), Latin with
// accents and symbols (mostly four-byte codes, found by search), and emoji (supplementary).

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/encoding.h"

namespace {

constexpr std::size_t kTextSize = std::size_t{1} << 20;

enum Kind : std::int64_t { kChinese, kLatin, kEmoji };

// The sample's UTF-8: its characters repeated up to about kTextSize bytes.
std::string Sample(std::int64_t kind) {
  std::string_view piece;
  switch (kind) {
    case kChinese:
      piece = "您的Veyla已经隐藏在图片中了，请记住密码。这是一张普通图片，没有隐藏的Veyla哦~\n";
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

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv() {
    if (ok()) ::iconv_close(cd_);
  }
  // (iconv_t)-1 is iconv_open's documented failure value.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }  // NOLINT(performance-no-int-to-ptr)

  // Converts the whole input into `output`, sized beforehand; false when iconv refuses it.
  bool Convert(std::string_view input, std::string& output) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    output.resize(2 * input.size());
    // iconv's input pointer is non-const by its declaration; it only reads through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const bool done = ::iconv(cd_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    output.resize(output.size() - outLeft);
    return done;
  }

 private:
  iconv_t cd_;
};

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
  Iconv toGb("GB18030", "UTF-8");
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
  Iconv toUtf8("UTF-8", "GB18030");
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
  b->ArgName("kind")->Arg(kChinese)->Arg(kLatin)->Arg(kEmoji);
}

BENCHMARK(BM_EncodeGb18030)->Apply(Kinds);
BENCHMARK(BM_IconvToGb18030)->Apply(Kinds);
BENCHMARK(BM_DecodeGb18030)->Apply(Kinds);
BENCHMARK(BM_IconvFromGb18030)->Apply(Kinds);

}  // namespace
