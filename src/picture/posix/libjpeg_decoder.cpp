// libjpeg(-turbo) as the system's JPEG decoder: every kind it reads (greyscale, colour,
// CMYK/YCCK with the Adobe convention that a file with an Adobe marker stores inverted values;
// baseline and progressive), read straight from the file chunk by chunk. A progressive picture
// drawn below its full size is read in buffered-image mode, stopped after the scan that brings
// in the last coefficient its scale shows. Bytes after the image's end are never read. Errors
// return to the decoder instead of ending the process, and libjpeg's messages are never printed.

#include "picture/system_decoder.h"

// clang-format off
// jpeglib.h expects size_t and FILE to be declared before it.
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "picture/decoded_picture.h"

namespace veyla::picture {
namespace {

// libjpeg's own working memory (a progressive picture keeps every coefficient of the whole
// picture); a file that needs more is refused instead of exhausting the machine.
constexpr long kMaxDecoderMemory = 1024L * 1024 * 1024;

// Pixels are 0xAARRGGBB in native byte order; libjpeg-turbo writes that layout directly (and
// sets the alpha byte to 0xff) for its extended output spaces.
constexpr J_COLOR_SPACE kPixelsColourSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Rows offered to libjpeg per call; it fills at most one row group and the loop asks again.
constexpr JDIMENSION kRowsPerRead = 8;

// libjpeg sees only `pub`; the rest is ours. `pub` comes first so the pointer libjpeg hands
// back can be turned into this struct.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  bool sawPrematureEnd;
};

struct ChunkSource {
  jpeg_source_mgr pub;
  FileChunks* chunks;
  bool ranOut;  // the file ended before the decoder was done: a truncated picture
};

// Fed to libjpeg once the file has no more bytes, so that it stops at a clean end of image.
constexpr JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};

ErrorManager& ErrorsOf(j_common_ptr cinfo) {
  return *reinterpret_cast<ErrorManager*>(cinfo->err);
}

ChunkSource& SourceOf(j_decompress_ptr cinfo) {
  return *reinterpret_cast<ChunkSource*>(cinfo->src);
}

// A fatal libjpeg error: back to RunDecoder's setjmp instead of exit().
[[noreturn]] void OnError(j_common_ptr cinfo) {
  std::longjmp(ErrorsOf(cinfo).jump, 1);
}

// Warnings and traces are never printed; a warning that the data ended early marks the
// picture as damaged.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) {
    return;
  }
  cinfo->err->num_warnings++;
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
    ErrorsOf(cinfo).sawPrematureEnd = true;
  }
}

void PrintNothing(j_common_ptr) {}

void NothingToDo(j_decompress_ptr) {}  // opening and closing the source

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  ChunkSource& source = SourceOf(cinfo);
  std::span<const std::uint8_t> chunk;
  if (!source.ranOut) {
    try {
      chunk = source.chunks->Next();
    } catch (...) {
      // Nothing may unwind through libjpeg's C frames; a failed read is an early end.
      chunk = {};
    }
  }
  if (chunk.empty()) {
    source.ranOut = true;
    source.pub.next_input_byte = kEndOfImage;
    source.pub.bytes_in_buffer = sizeof(kEndOfImage);
  } else {
    source.pub.next_input_byte = chunk.data();
    source.pub.bytes_in_buffer = chunk.size();
  }
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) {
    return;
  }
  ChunkSource& source = SourceOf(cinfo);
  auto remaining = static_cast<std::size_t>(count);
  while (remaining > source.pub.bytes_in_buffer) {
    remaining -= source.pub.bytes_in_buffer;
    source.pub.bytes_in_buffer = 0;
    FillInputBuffer(cinfo);
    if (source.ranOut) {
      return;  // leave the end-of-image marker in place
    }
  }
  source.pub.next_input_byte += remaining;
  source.pub.bytes_in_buffer -= remaining;
}

// Everything one decode needs, owned by DecodeJpegWithSystem's frame so that a longjmp into
// RunDecoder skips no destructor.
struct Job {
  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() { jpeg_destroy_decompress(&cinfo); }  // harmless on a struct never created

  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  ChunkSource source{};
  JpegRequest request;

  PixelSize original;  // as stored
  Orientation orientation = Orientation::Upright;
  JpegRoute route = JpegRoute::LibraryAllScans;
  Pixels decoded;
  std::vector<std::uint8_t> cmykRow;
};

std::uint8_t ScaledProduct(int a, int b) {
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// One row of CMYK samples to pixels. With an Adobe marker the file holds inverted values
// (255 means no ink), which is how Photoshop writes them.
void CmykRowToPixels(const std::uint8_t* cmyk, std::uint32_t* pixels, std::size_t width,
                     bool inverted) {
  for (std::size_t i = 0; i < width; ++i, cmyk += 4) {
    const int c = inverted ? cmyk[0] : 255 - cmyk[0];
    const int m = inverted ? cmyk[1] : 255 - cmyk[1];
    const int y = inverted ? cmyk[2] : 255 - cmyk[2];
    const int k = inverted ? cmyk[3] : 255 - cmyk[3];
    pixels[i] = Opaque(ScaledProduct(c, k), ScaledProduct(m, k), ScaledProduct(y, k));
  }
}

// The steps below call into libjpeg, which may longjmp out of them: none of them may hold an
// object with a destructor of its own.

bool ReadHeader(Job& job) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof(cinfo));
  cinfo.src = &job.source.pub;
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  // Keeps the APP1 segments, where a camera records its Exif block.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    return false;
  }
  job.original = {static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
  return true;
}

// The orientation of the first Exif block among the saved APP1 segments; Upright without one.
Orientation RecordedOrientation(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next) {
    const std::span<const std::uint8_t> payload(marker->data, marker->data_length);
    if (marker->marker == JPEG_APP0 + 1 && IsExifBlock(payload)) {
      return OrientationFromExif(payload);
    }
  }
  return Orientation::Upright;
}

// Colour layouts other than these have no agreed meaning; they are shown as no picture.
bool ChooseOutputColours(jpeg_decompress_struct& cinfo) {
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo.out_color_space = kPixelsColourSpace;
      return true;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo.out_color_space = JCS_CMYK;
      return true;
    default:
      return false;
  }
}

bool DecodesToCmyk(const jpeg_decompress_struct& cinfo) {
  return cinfo.out_color_space == JCS_CMYK;
}

// The smallest M/8 whose output still covers the target size, so that the final smooth scale
// only ever shrinks; 8/8 always covers it.
void ChooseDctScale(Job& job) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  const PixelSize target =
      TargetSize(job.original, job.request.area, job.orientation, job.request.devicePixelRatio);
  const auto wantWidth = static_cast<JDIMENSION>(target.width);
  const auto wantHeight = static_cast<JDIMENSION>(target.height);
  cinfo.scale_denom = 8;
  for (unsigned int eighths = job.request.scaling == JpegScaling::FullSize ? 8 : 1; eighths <= 8;
       ++eighths) {
    cinfo.scale_num = eighths;
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_width >= wantWidth && cinfo.output_height >= wantHeight) {
      return;
    }
  }
}

bool OutputWithinLimit(const jpeg_decompress_struct& cinfo) {
  const std::uint64_t bytes = std::uint64_t{cinfo.output_width} * cinfo.output_height * 4;
  return bytes <= kMaxDecodedBytes;
}

// The pixels libjpeg's rows go into, once the output size is set.
bool MakeOutputImage(Job& job) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  std::optional<Pixels> pixels =
      Pixels::Blank(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
  if (!pixels) {
    return false;
  }
  job.decoded = std::move(*pixels);
  if (DecodesToCmyk(cinfo)) {
    job.cmykRow.resize(std::size_t{cinfo.output_width} * 4);
  }
  return true;
}

// The zigzag position of each coefficient of a block, by its row and column: the order a file
// sends them in and libjpeg counts them in (coef_bits).
using BlockTable = std::array<std::array<int, DCTSIZE>, DCTSIZE>;
constexpr BlockTable kZigzagPosition = [] {
  BlockTable position{};
  int next = 0;
  for (std::size_t diagonal = 0; diagonal < 2 * DCTSIZE - 1; ++diagonal) {
    for (std::size_t step = 0; step <= diagonal; ++step) {
      const std::size_t row = diagonal % 2 == 0 ? diagonal - step : step;  // even ones run up
      const std::size_t column = diagonal - row;
      if (row < DCTSIZE && column < DCTSIZE) {
        position[row][column] = next++;
      }
    }
  }
  return position;
}();

// Below 8/8 a progressive picture is drawn from the scans its scale shows, not from all.
bool StopsEarly(const Job& job) {
  return job.cinfo.progressive_mode && job.request.scaling != JpegScaling::FullSize &&
         job.cinfo.scale_num < job.cinfo.scale_denom;
}

// At M/8 libjpeg's inverse DCT makes M × M pixels of each full-resolution block, which show
// the block's lowest M frequencies each way (the DC alone at 1/8). True once every component's
// DC is complete and each of its AC coefficients of those frequencies is known to within its
// lowest bit; a subsampled component's higher ones are drawn as far as they have arrived. That
// bit, which the last scans of a usual progression bring at the cost of most of the decoding,
// changes the picture drawn by about a level on average.
bool ScaleCovered(const jpeg_decompress_struct& cinfo) {
  const std::size_t shown = cinfo.scale_num * DCTSIZE / cinfo.scale_denom;
  for (int component = 0; component < cinfo.num_components; ++component) {
    const int* missingBits = cinfo.coef_bits[component];  // -1 until a coefficient's first scan
    if (missingBits[0] != 0) {
      return false;
    }
    for (std::size_t row = 0; row < shown; ++row) {
      for (std::size_t column = 0; column < shown; ++column) {
        const int bits = missingBits[kZigzagPosition[row][column]];
        if (bits < 0 || bits > 1) {
          return false;
        }
      }
    }
  }
  return true;
}

// Buffered-image mode: libjpeg reads scan after scan into its coefficient buffer, and the
// picture is drawn from the buffer as soon as a scan has brought in what the scale shows
// (however the encoder split it over scans), or at the end of the image. Block smoothing, which
// guesses the AC coefficients not yet sent, stays off: those that have arrived serve, and it
// would read on into the next scan for the bottom rows.
void ConsumeUntilScaleCovered(Job& job) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  cinfo.buffered_image = TRUE;
  cinfo.do_block_smoothing = FALSE;
  jpeg_start_decompress(&cinfo);
  for (;;) {
    const int status = jpeg_consume_input(&cinfo);
    if (status == JPEG_REACHED_EOI || status == JPEG_SUSPENDED ||
        (status == JPEG_SCAN_COMPLETED && ScaleCovered(cinfo))) {
      break;
    }
  }
  jpeg_start_output(&cinfo, cinfo.input_scan_number);
  job.route = JpegRoute::LibraryFirstScans;
}

// Pixel rows are written by libjpeg straight into the pixels, several at a time; CMYK rows go
// one at a time through a row buffer and are converted into the pixels.
bool ReadRows(Job& job) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  const bool cmyk = DecodesToCmyk(cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION first = cinfo.output_scanline;
    JSAMPROW rows[kRowsPerRead];
    JDIMENSION wanted = 1;
    if (cmyk) {
      rows[0] = job.cmykRow.data();
    } else {
      wanted = std::min(cinfo.output_height - first, kRowsPerRead);
      for (JDIMENSION i = 0; i < wanted; ++i) {
        rows[i] = reinterpret_cast<JSAMPROW>(job.decoded.Row(static_cast<int>(first + i)));
      }
    }
    if (jpeg_read_scanlines(&cinfo, rows, wanted) == 0) {
      return false;  // cannot happen with a source that never suspends; never loop forever
    }
    if (cmyk) {
      CmykRowToPixels(job.cmykRow.data(), job.decoded.Row(static_cast<int>(first)),
                      cinfo.output_width, cinfo.saw_Adobe_marker != 0);
    }
  }
  return true;
}

// Runs libjpeg from the header to the end of the image into job.decoded. A libjpeg error
// longjmps back to the setjmp below and gives false.
bool RunDecoder(Job& job) {
  if (setjmp(job.errors.jump) != 0) {
    return false;
  }
  if (!ReadHeader(job) || !ChooseOutputColours(job.cinfo)) {
    return false;
  }
  job.orientation = RecordedOrientation(job.cinfo);
  ChooseDctScale(job);
  if (!OutputWithinLimit(job.cinfo)) {
    return false;
  }
  if (StopsEarly(job)) {
    ConsumeUntilScaleCovered(job);
  } else {
    jpeg_start_decompress(&job.cinfo);
  }
  if (!MakeOutputImage(job) || !ReadRows(job)) {
    return false;
  }
  if (job.route == JpegRoute::LibraryAllScans) {
    jpeg_finish_decompress(&job.cinfo);
  }
  // libjpeg pads a picture that ends early; it is damaged all the same.
  return !job.source.ranOut && !job.errors.sawPrematureEnd;
}

void ConnectLibjpeg(Job& job, FileChunks& chunks) {
  job.cinfo.err = jpeg_std_error(&job.errors.pub);
  job.errors.pub.error_exit = OnError;
  job.errors.pub.emit_message = OnMessage;
  job.errors.pub.output_message = PrintNothing;
  job.source.pub.init_source = NothingToDo;
  job.source.pub.fill_input_buffer = FillInputBuffer;
  job.source.pub.skip_input_data = SkipInputData;
  job.source.pub.resync_to_restart = jpeg_resync_to_restart;
  job.source.pub.term_source = NothingToDo;
  job.source.chunks = &chunks;
}

}  // namespace

// libjpeg reads the Exif block itself, with the rest of the header.
std::optional<StoredPicture> DecodeJpegWithSystem(platform::File& file, Orientation,
                                                  const JpegRequest& request) {
  FileChunks chunks(file);
  Job job;
  ConnectLibjpeg(job, chunks);
  job.request = request;
  if (!RunDecoder(job)) {
    return std::nullopt;
  }
  return StoredPicture{std::move(job.decoded), job.original, job.orientation, job.route};
}

}  // namespace veyla::picture
