/*
 * Reads an orientation number out of WIC metadata, trying the Exif tag first and then XMP's text
 * value, and turns each PROPVARIANT form into a plain 16-bit value.
 */
#include "picture/windows/orientation_query.h"

#include <cwchar>
#include <limits>

namespace veyla::picture {

std::optional<std::uint16_t> RecordedValue(const PROPVARIANT& value) {
  if (value.vt == VT_UI2) {
    return value.uiVal;
  }
  // An empty vector falls through to nullopt.
  if (value.vt == (VT_VECTOR | VT_UI2) && value.caui.cElems > 0) {
    return value.caui.pElems[0];
  }
  if (value.vt == VT_LPWSTR && value.pwszVal != nullptr) {
    wchar_t* end = nullptr;
    const unsigned long number = std::wcstoul(value.pwszVal, &end, 10);
    // The whole text must be a number within 16 bits: "6" gives 6, while "6a", "" and "70000" give
    // nullopt.
    if (end != value.pwszVal && *end == L'\0' &&
        number <= std::numeric_limits<std::uint16_t>::max()) {
      return static_cast<std::uint16_t>(number);
    }
  }
  return std::nullopt;
}

std::optional<std::uint16_t> QueryOrientation(IWICMetadataQueryReader& reader) {
  for (const wchar_t* query : {L"/app1/ifd/{ushort=274}", L"/xmp/tiff:Orientation"}) {
    PROPVARIANT value;
    PropVariantInit(&value);
    std::optional<std::uint16_t> found;
    if (SUCCEEDED(reader.GetMetadataByName(query, &value))) {
      found = RecordedValue(value);
    }
    // Cleared whether or not the query succeeded, so no allocated value leaks on either path.
    PropVariantClear(&value);
    if (found) {
      return found;
    }
  }
  return std::nullopt;
}

}  // namespace veyla::picture
