#include "app/win32/wide_text.h"

#include <string>

#include "text/encoding.h"

namespace veyla::win32 {
Result<Text> CheckedStoredFromWide(std::wstring_view wide) {
  // An unpaired surrogate would become U+FFFD on its way to UTF-8, which GB18030 stores: it is
  // refused here instead, so that nothing but what was typed is stored.
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const bool high = wide[i] >= 0xD800 && wide[i] <= 0xDBFF;
    const bool low = wide[i] >= 0xDC00 && wide[i] <= 0xDFFF;
    const bool paired =
        high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
    if (paired) {
      ++i;
    } else if (high || low) {
      return Error{ErrorKind::InvalidText, 0, "convert",
                   "UTF-16 text at unit " + std::to_string(i)};
    }
  }
  return text::EncodeGb18030(Utf8FromWide(wide));
}

std::wstring WideFromStored(const Text& stored) {
  return WideFromUtf8(text::Utf8FromGb18030(TextUpToZero(stored)));
}

}  // namespace veyla::win32
