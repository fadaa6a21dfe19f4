// The orientation a picture's metadata records, read by WIC's own readers.
//
// The Exif block's first directory is read by WIC's own IFD metadata reader. The block is read
// by itself because the DC scan reader needs the orientation before any codec opens the file,
// and because not every system's JPEG codec hands out its metadata (Wine's does not), nor
// offers the APP1 reader that would take the block whole. The IFD reader reads a directory, not
// the TIFF header before it, so it is told the header's two facts: the byte order and where
// the first directory starts.
//
// A codec's frame that hands out its metadata is asked through WIC's metadata query reader:
// the Exif Orientation tag of the first directory, else XMP's tiff:Orientation.

#include <shlwapi.h>
#include <wincodecsdk.h>
#include <wrl/client.h>

#include <cwchar>
#include <limits>

#include "common/bytes.h"
#include "picture/exif_orientation.h"
#include "picture/windows/wic_decoder.h"

namespace veyla::picture {
namespace {

using Microsoft::WRL::ComPtr;

constexpr std::size_t kTiffHeaderLength = 8;
constexpr std::uint16_t kOrientationTag = 0x0112;

// CLSID_WICIfdMetadataReader, which MinGW's headers declare but its uuid library does not
// define.
constexpr GUID kIfdReader = {
    0x8f914656, 0x9d0a, 0x4eb2, {0x90, 0x19, 0x0b, 0xf9, 0x6d, 0x8a, 0x9e, 0xe6}};

// An orientation value as WIC hands it out: a SHORT (the first of several) in an Exif
// directory, text (a decimal number) in XMP; nullopt for anything else.
std::optional<std::uint16_t> RecordedValue(const PROPVARIANT& value) {
  if (value.vt == VT_UI2) {
    return value.uiVal;
  }
  if (value.vt == (VT_VECTOR | VT_UI2) && value.caui.cElems > 0) {
    return value.caui.pElems[0];
  }
  if (value.vt == VT_LPWSTR && value.pwszVal != nullptr) {
    wchar_t* end = nullptr;
    const unsigned long number = std::wcstoul(value.pwszVal, &end, 10);
    if (end != value.pwszVal && *end == L'\0' &&
        number <= std::numeric_limits<std::uint16_t>::max()) {
      return static_cast<std::uint16_t>(number);
    }
  }
  return std::nullopt;
}

// The value `get` (one of WIC's readers' getters, handed the PROPVARIANT to fill) finds.
template <typename Get>
std::optional<std::uint16_t> RecordedValueOf(const Get& get) {
  PROPVARIANT value;
  PropVariantInit(&value);
  std::optional<std::uint16_t> found;
  if (SUCCEEDED(get(value))) {
    found = RecordedValue(value);
  }
  PropVariantClear(&value);
  return found;
}

struct TiffHeader {
  DWORD byteOrder = WICPersistOptionLittleEndian;
  std::uint32_t firstDirectory = 0;  // from the header's start, as every offset in the data
};

std::optional<TiffHeader> ReadTiffHeader(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < kTiffHeaderLength || tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M')) {
    return std::nullopt;
  }
  const auto offset = tiff.subspan(4).first<4>();
  if (tiff[0] == 'I') {
    return TiffHeader{WICPersistOptionLittleEndian, LoadLe32(offset)};
  }
  return TiffHeader{WICPersistOptionBigEndian, LoadBe32(offset)};
}

// WIC's reader of the first directory of `tiff`; nullptr when it cannot read one there.
ComPtr<IWICMetadataReader> FirstDirectory(std::span<const std::uint8_t> tiff) {
  const std::optional<TiffHeader> header = ReadTiffHeader(tiff);
  ComPtr<IWICMetadataReader> reader;
  ComPtr<IWICPersistStream> persist;
  ComPtr<IStream> stream;
  if (!header || tiff.size() > std::numeric_limits<UINT>::max() ||
      FAILED(CoCreateInstance(kIfdReader, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&reader))) ||
      FAILED(reader.As(&persist))) {
    return nullptr;
  }
  stream.Attach(SHCreateMemStream(tiff.data(), static_cast<UINT>(tiff.size())));
  LARGE_INTEGER start{};
  start.QuadPart = header->firstDirectory;
  if (!stream || header->firstDirectory >= tiff.size() ||
      FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) ||
      FAILED(persist->LoadEx(stream.Get(), nullptr, header->byteOrder))) {
    return nullptr;
  }
  return reader;
}

}  // namespace

std::optional<std::uint16_t> ReadOrientationTag(std::span<const std::uint8_t> app1) {
  const ComPtr<IWICMetadataReader> directory =
      FirstDirectory(app1.subspan(std::min(app1.size(), kExifMarkerLength)));
  if (!directory) {
    return std::nullopt;
  }
  PROPVARIANT id;
  PropVariantInit(&id);
  id.vt = VT_UI2;
  id.uiVal = kOrientationTag;
  return RecordedValueOf(
      [&](PROPVARIANT& value) { return directory->GetValue(nullptr, &id, &value); });
}

std::optional<std::uint16_t> QueryOrientation(IWICMetadataQueryReader& reader) {
  for (const wchar_t* query : {L"/app1/ifd/{ushort=274}", L"/xmp/tiff:Orientation"}) {
    const std::optional<std::uint16_t> found = RecordedValueOf(
        [&](PROPVARIANT& value) { return reader.GetMetadataByName(query, &value); });
    if (found) {
      return found;
    }
  }
  return std::nullopt;
}

}  // namespace veyla::picture
