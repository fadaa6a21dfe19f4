// The GB18030-2022 code tables. Their data is committed, written once from an iconv that
// carries that edition (tools/make_gb18030_tables.cpp tells how, and checks a host's iconv
// against it), so every build, with an iconv or without, stores the same bytes for the same
// text.

#include "text/gb18030_tables.h"

namespace veyla::text::gb18030 {

#include "text/gb18030_2022_tables.inc"

}  // namespace veyla::text::gb18030
