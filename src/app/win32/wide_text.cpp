/*
 * Converts a box's UTF-16 text to UTF-8 only after checking that every surrogate is paired, and
 * reports the first lone one by its unit index.
 */
#include "app/win32/wide_text.h"

#include <string>

namespace veyla::win32 {

Result<std::string> CheckedUtf8FromWide(std::wstring_view wide) {
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const bool high = wide[i] >= 0xD800 && wide[i] <= 0xDBFF;
    const bool low = wide[i] >= 0xDC00 && wide[i] <= 0xDFFF;
    // A high surrogate counts as paired only when a low one follows; the loop then skips that low
    // one.
    const bool paired =
        high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
    if (paired) {
      ++i;
    } else if (high || low) {
      // For L"a\xDC00" the error names unit 1.
      return Error{ErrorKind::InvalidText, 0, "convert",
                   "UTF-16 text at unit " + std::to_string(i)};
    }
  }
  return Utf8FromWide(wide);
}

}  // namespace veyla::win32
