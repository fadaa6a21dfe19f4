// The XMP fields of motion photos, read by whichever library the build uses (exempi on Linux,
// XmlLite on Windows): both must give the same fields for the forms RDF allows a property.

#include "carrier/xmp_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/motion_photos.h"

namespace veyla::testing {
namespace {

using carrier::MotionPhotoFields;

// The packet's opening, ending inside an open rdf:Description that declares the GCamera, Container
// and Item prefixes. Read puts a body right after it, so body elements become the Description's
// properties.
constexpr std::string_view kStart =
    R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>)"
    R"(<x:xmpmeta xmlns:x="adobe:ns:meta/">)"
    R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)"
    R"(<rdf:Description rdf:about="")"
    R"( xmlns:GCamera="http://ns.google.com/photos/1.0/camera/")"
    R"( xmlns:Container="http://ns.google.com/photos/1.0/container/")"
    R"( xmlns:Item="http://ns.google.com/photos/1.0/container/item/">)";
constexpr std::string_view kEnd = R"(</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end="w"?>)";

// Wraps `body` between kStart and kEnd and reads the bytes of the joined string. `xmp` outlives
// the call, so the span stays valid. An empty body gives a Description with no properties.
MotionPhotoFields Read(std::string_view body) {
  const std::string xmp = std::string(kStart) + std::string(body) + std::string(kEnd);
  return carrier::ReadMotionPhotoFields(
      std::span(reinterpret_cast<const std::uint8_t*>(xmp.data()), xmp.size()));
}

// For packets that must reach the reader as they are: the helpers' whole packets, and the broken
// ones that wrapping would change.
MotionPhotoFields ReadWhole(std::string_view xmp) {
  return carrier::ReadMotionPhotoFields(
      std::span(reinterpret_cast<const std::uint8_t*>(xmp.data()), xmp.size()));
}

// The three directory fields the tests compare, so the defaulted == checks just these.
struct Item {
  std::string semantic;
  std::uint64_t length;
  std::uint64_t padding;
  bool operator==(const Item&) const = default;
};

std::vector<Item> Items(const MotionPhotoFields& fields) {
  std::vector<Item> items;
  for (const auto& item : fields.directory) {
    items.push_back({item.semantic, item.length, item.padding});
  }
  return items;
}

// Each case is read when the array is built, then checked in the loop.
TEST(XmpFields, TheMicroVideoFieldsReadInEitherForm) {
  struct Case {
    const char* what;
    MotionPhotoFields fields;
    bool microVideo;
    std::optional<std::uint64_t> offset;
  };
  // "flag 0" still reads its offset, so the offset does not depend on the flag. An offset that is
  // not a whole number, or is 18446744073709551616 (one past the largest 64-bit value), gives no
  // offset but keeps the flag.
  const Case cases[] = {
      {"attributes", ReadWhole(MicroVideoXmp("1", "4096")), true, 4096},
      {"elements",
       Read("<GCamera:MicroVideo>1</GCamera:MicroVideo>"
            "<GCamera:MicroVideoOffset>4096</GCamera:MicroVideoOffset>"),
       true, 4096},
      {"flag 0", ReadWhole(MicroVideoXmp("0", "4096")), false, 4096},
      {"offset not a whole number", ReadWhole(MicroVideoXmp("1", "40.5")), true, std::nullopt},
      {"offset beyond 64 bits", ReadWhole(MicroVideoXmp("1", "18446744073709551616")), true,
       std::nullopt},
      {"neither", Read(""), false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.fields.microVideo, c.microVideo);
    EXPECT_EQ(c.fields.microVideoOffset, c.offset);
  }
}

TEST(XmpFields, TheDirectoryItemsReadInOrderInEitherForm) {
  // An empty length string ("Depth") reads as 0, and a padding that is never given reads as 0.
  const MotionPhotoFields attributes =
      ReadWhole(DirectoryXmp({{"Primary", "0"}, {"MotionPhoto", "40"}, {"Depth", ""}}));
  EXPECT_EQ(Items(attributes),
            (std::vector<Item>{{"Primary", 0, 0}, {"MotionPhoto", 40, 0}, {"Depth", 0, 0}}));

  // The same directory written as nested elements with rdf:parseType="Resource". An Item without
  // Length or without Padding reads 0 for it.
  const MotionPhotoFields elements = Read(
      "<Container:Directory><rdf:Seq>"
      R"(<rdf:li rdf:parseType="Resource"><Container:Item rdf:parseType="Resource">)"
      "<Item:Semantic>Primary</Item:Semantic><Item:Padding>8</Item:Padding>"
      "</Container:Item></rdf:li>"
      R"(<rdf:li rdf:parseType="Resource"><Container:Item rdf:parseType="Resource">)"
      "<Item:Semantic>MotionPhoto</Item:Semantic><Item:Length>1234</Item:Length>"
      "</Container:Item></rdf:li>"
      "</rdf:Seq></Container:Directory>");
  EXPECT_EQ(Items(elements), (std::vector<Item>{{"Primary", 0, 8}, {"MotionPhoto", 1234, 0}}));
}

// A packet the reader cannot take as XML tells of no video, whatever it began with.
TEST(XmpFields, APacketThatIsNotXmlHoldsNoFields) {
  // Dropping the last ten bytes cuts into the closing part, so the packet is not whole XML though
  // it opens with the micro-video fields.
  const std::string whole = MicroVideoXmp("1", "4096");
  for (const std::string& packet :
       {whole.substr(0, whole.size() - 10), std::string("<x:xmpmeta GCamera:Micro"),
        std::string("not xml at all"), std::string()}) {
    SCOPED_TRACE(packet);
    const MotionPhotoFields fields = ReadWhole(packet);
    EXPECT_FALSE(fields.microVideo);
    EXPECT_FALSE(fields.microVideoOffset.has_value());
    EXPECT_TRUE(fields.directory.empty());
  }
}

}  // namespace
}  // namespace veyla::testing
