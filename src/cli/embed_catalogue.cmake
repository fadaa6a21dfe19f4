# cmake -DINPUT=CATALOGUE.mo -DOUTPUT=SOURCE.cpp -P embed_catalogue.cmake: a C++ source that
# holds the bytes of a catalogue msgfmt wrote, as veyla::cli::kChineseCatalogue.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "// Generated from po/zh_CN.po at build time (msgfmt, then embed_catalogue.cmake).
#include <cstddef>
#include <cstdint>

namespace veyla::cli {

extern const std::uint8_t kChineseCatalogue[];
extern const std::size_t kChineseCatalogueSize;
const std::uint8_t kChineseCatalogue[] = {${bytes}};
const std::size_t kChineseCatalogueSize = sizeof kChineseCatalogue;

}  // namespace veyla::cli
")
