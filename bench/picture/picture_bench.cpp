// Showing a picture in the picture box (libjpeg scales in the DCT domain to the smallest eighth
// that covers the drawn size, then a smooth scale; a progressive picture at 1/8 is drawn from its
// DC scans by the DC scan reader) against what a naive viewer does (decode every pixel, then
// scale), on generated 2, 12 and 48 megapixel JPEGs with photograph-like content
// (testing::PhotoLikePixel, quality 90: about 1.7 bits per pixel), each baseline and progressive
// (libjpeg's usual progression), twins with the same coefficients. A 2 MP picture fills the box
// from 2/8, where libjpeg stops a progressive one once the scans that 2/8 shows are in; the
// larger ones from 1/8. For the progressive ones (every picture of a folder named below)
// BM_ShowPictureThroughLibjpeg shows the same without the DC scan reader: libjpeg's
// buffered-image mode, stopped there too (once the DC is complete at 1/8).
//
// The pictures are made once into /tmp/veyla-bench-pictures; VEYLA_BENCH_PICTURES may name a
// folder of JPEGs to use instead. Counters: decoded_MiB is the picture the decoder built before
// the final scaling; peak_MiB is the growth of the resident set while one picture is shown,
// measured in a fresh process (this program started again with --measure-peak).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture/picture_decoder.h"
#include "platform/file.h"
#include "support/jpeg_writer.h"
#include "support/whole_files.h"

namespace {

using veyla::picture::JpegScaling;

// The picture box's inner area in the window: 400 × 200 less its framed border.
constexpr int kAreaWidth = 392;
constexpr int kAreaHeight = 192;

struct Picture {
  std::string label;
  std::filesystem::path path;
  bool progressive = false;
};

struct GeneratedSize {
  const char* label;
  int width;
  int height;
};
constexpr GeneratedSize kGenerated[] = {
    {"2MP", 1632, 1224},
    {"12MP", 4000, 3000},
    {"48MP", 8000, 6000},
};

Picture Generated(const std::filesystem::path& folder, const GeneratedSize& size,
                  bool progressive) {
  const std::string label = std::string(size.label) + (progressive ? "-progressive" : "");
  const auto path = folder / ("veyla-" + label + ".jpg");
  if (!std::filesystem::exists(path)) {
    std::fprintf(stderr, "generating %s (%d x %d)\n", path.c_str(), size.width, size.height);
    const int width = size.width;
    const int height = size.height;
    veyla::testing::JpegRecipe recipe{width, height};
    recipe.progressive = progressive;
    const auto bytes = veyla::testing::MakeJpeg(
        recipe, [&](int x, int y) { return veyla::testing::PhotoLikePixel(x, y, width, height); });
    // Written aside and renamed, so an interrupted run never leaves a cut picture behind.
    const auto partial = path.string() + ".partial";
    veyla::testing::WriteFileBytes(partial, bytes);
    std::filesystem::rename(partial, path);
  }
  return {label, path, progressive};
}

std::vector<Picture> GeneratedPictures() {
  const std::filesystem::path folder = "/tmp/veyla-bench-pictures";
  std::filesystem::create_directories(folder);
  std::vector<Picture> pictures;
  for (const GeneratedSize& size : kGenerated) {
    pictures.push_back(Generated(folder, size, false));
    pictures.push_back(Generated(folder, size, true));
  }
  return pictures;
}

std::vector<Picture> PicturesFrom(const char* folder) {
  std::vector<Picture> pictures;
  const QDir dir(QString::fromLocal8Bit(folder));
  for (const QFileInfo& info :
       dir.entryInfoList({"*.jpg", "*.jpeg", "*.JPG", "*.JPEG"}, QDir::Files, QDir::Name)) {
    pictures.push_back(
        {info.fileName().toStdString(), info.absoluteFilePath().toStdString(), true});
  }
  return pictures;
}

// One decode as the picture box (or the naive viewer) does it; false when it failed.
bool ShowOnce(const std::filesystem::path& path, JpegScaling scaling,
              veyla::picture::JpegDecodeStats* stats) {
  auto file = veyla::platform::File::OpenForReading(path);
  if (!file.ok()) {
    return false;
  }
  const auto picture =
      veyla::picture::DecodeJpegForArea(file.value(), {kAreaWidth, kAreaHeight}, scaling, stats);
  benchmark::DoNotOptimize(picture);
  return picture.has_value();
}

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
  }
  return -1;
}

// How a decode is named on the command line of the fresh process that measures its peak.
struct ScalingName {
  JpegScaling scaling;
  const char* name;
};
constexpr ScalingName kScalingNames[] = {
    {JpegScaling::SmallestNotBelowDrawnSize, "show"},
    {JpegScaling::SmallestThroughLibrary, "libjpeg"},
    {JpegScaling::FullSize, "full"},
};

const char* NameOf(JpegScaling scaling) {
  for (const ScalingName& entry : kScalingNames) {
    if (entry.scaling == scaling) return entry.name;
  }
  return "show";
}

JpegScaling ScalingNamed(const char* name) {
  for (const ScalingName& entry : kScalingNames) {
    if (std::strcmp(entry.name, name) == 0) return entry.scaling;
  }
  return JpegScaling::SmallestNotBelowDrawnSize;
}

// In the fresh process: the growth of the resident set's high-water mark over one decode.
int MeasurePeak(const char* mode, const char* path) {
  const JpegScaling scaling = ScalingNamed(mode);
  malloc_trim(0);
  const long before = StatusKiB("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts from here
  if (!ShowOnce(path, scaling, nullptr)) {
    return 1;
  }
  std::printf("%ld\n", StatusKiB("VmHWM") - before);
  return 0;
}

std::string SelfPath() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string();
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

// Peak growth in MiB, or -1 when it could not be measured.
double PeakMiB(const std::filesystem::path& path, JpegScaling scaling) {
  const std::string command =
      Quoted(SelfPath()) + " --measure-peak " + NameOf(scaling) + " " + Quoted(path.string());
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) {
    return -1;
  }
  long kib = -1;
  if (std::fscanf(child, "%ld", &kib) != 1) {
    kib = -1;
  }
  const int status = pclose(child);
  return status == 0 && kib >= 0 ? static_cast<double>(kib) / 1024.0 : -1;
}

void RunDecode(benchmark::State& state, const Picture& picture, JpegScaling scaling) {
  veyla::picture::JpegDecodeStats stats;
  for (auto _ : state) {
    if (!ShowOnce(picture.path, scaling, &stats)) {
      state.SkipWithError("the picture could not be decoded");
      return;
    }
  }
  state.counters["decoded_MiB"] = static_cast<double>(stats.decodedBytes) / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = PeakMiB(picture.path, scaling);
}

void BM_ShowPicture(benchmark::State& state, const Picture& picture) {
  RunDecode(state, picture, JpegScaling::SmallestNotBelowDrawnSize);
}

void BM_ShowPictureThroughLibjpeg(benchmark::State& state, const Picture& picture) {
  RunDecode(state, picture, JpegScaling::SmallestThroughLibrary);
}

void BM_DecodeFullPicture(benchmark::State& state, const Picture& picture) {
  RunDecode(state, picture, JpegScaling::FullSize);
}

void Register(const char* name, void (*function)(benchmark::State&, const Picture&),
              const Picture& picture) {
  benchmark::RegisterBenchmark((std::string(name) + "/" + picture.label).c_str(), function, picture)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--measure-peak") == 0) {
    return MeasurePeak(argv[2], argv[3]);
  }
  benchmark::Initialize(&argc, argv);
  const char* folder = std::getenv("VEYLA_BENCH_PICTURES");
  const std::vector<Picture> pictures =
      folder != nullptr && *folder != '\0' ? PicturesFrom(folder) : GeneratedPictures();
  if (pictures.empty()) {
    std::fprintf(stderr, "no JPEG pictures in %s\n", folder);
    return 1;
  }
  // The box's own decode of every picture first, baseline beside progressive.
  for (const Picture& picture : pictures) {
    Register("BM_ShowPicture", BM_ShowPicture, picture);
  }
  for (const Picture& picture : pictures) {
    if (picture.progressive) {
      Register("BM_ShowPictureThroughLibjpeg", BM_ShowPictureThroughLibjpeg, picture);
    }
  }
  for (const Picture& picture : pictures) {
    Register("BM_DecodeFullPicture", BM_DecodeFullPicture, picture);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
