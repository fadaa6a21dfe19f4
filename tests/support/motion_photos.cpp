#include "support/motion_photos.h"

#include <array>

#include "common/bytes.h"
#include "support/hidden_blocks.h"

namespace veyla::testing {

namespace {

ByteString Le32(std::uint32_t value) {
  std::array<std::uint8_t, 4> bytes{};
  StoreLe32(bytes, value);
  return ByteString(bytes.begin(), bytes.end());
}

ByteString Text(std::string_view text) {
  return ByteString(text.begin(), text.end());
}

constexpr std::uint16_t kMotionPhotoData = 0x0A30;
constexpr std::string_view kMotionPhotoName = "MotionPhoto_Data";

// Around every packet's description.
constexpr std::string_view kXmpStart =
    R"(<x:xmpmeta xmlns:x="adobe:ns:meta/">)"
    R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)";
constexpr std::string_view kXmpEnd = "</rdf:RDF></x:xmpmeta>";

}  // namespace

ByteString Segment(std::uint8_t marker, const ByteString& body) {
  const std::size_t length = body.size() + 2;
  return Concat({ByteString{0xFF, marker, static_cast<std::uint8_t>(length >> 8),
                            static_cast<std::uint8_t>(length & 0xFF)},
                 body});
}

ByteString XmpSegment(std::string_view xmp) {
  return Segment(0xE1, Concat({Text({"http://ns.adobe.com/xap/1.0/\0", 29}), Text(xmp)}));
}

std::string MicroVideoXmp(std::string_view microVideo, std::string_view offset) {
  return std::string(kXmpStart) +
         R"(<rdf:Description rdf:about="" xmlns:GCamera="http://ns.google.com/photos/1.0/camera/")" +
         R"( GCamera:MicroVideo=")" + std::string(microVideo) +
         R"(" GCamera:MicroVideoVersion="1" GCamera:MicroVideoOffset=")" + std::string(offset) +
         R"("/>)" + std::string(kXmpEnd);
}

std::string DirectoryXmp(const std::vector<DirectoryItem>& items) {
  std::string xmp = std::string(kXmpStart) +
                    R"(<rdf:Description rdf:about="")"
                    R"( xmlns:Camera="http://ns.google.com/photos/1.0/camera/")"
                    R"( xmlns:Container="http://ns.google.com/photos/1.0/container/")"
                    R"( xmlns:Item="http://ns.google.com/photos/1.0/container/item/")"
                    R"( Camera:MotionPhoto="1"><Container:Directory><rdf:Seq>)";
  for (const DirectoryItem& item : items) {
    xmp += R"(<rdf:li rdf:parseType="Resource"><Container:Item Item:Semantic=")" + item.semantic +
           R"(")";
    if (!item.length.empty()) xmp += R"( Item:Length=")" + item.length + R"(")";
    xmp += "/></rdf:li>";
  }
  return xmp + "</rdf:Seq></Container:Directory></rdf:Description>" + std::string(kXmpEnd);
}

ByteString JpegWith(const std::vector<ByteString>& segments) {
  ByteString jpeg = {0xFF, 0xD8};
  for (const ByteString& segment : segments) jpeg = Concat({jpeg, segment});
  return Concat({jpeg, Segment(0xDA, {1, 2, 3}), ByteString{0x55, 0xAA, 0xFF, 0xD9}});
}

ByteString VideoStandIn(std::size_t size) {
  ByteString video = Concat({ByteString{0, 0, 0, 0x18}, Text("ftypmp42")});
  video.resize(size, 0x42);
  return video;
}

ByteString SamsungDirectory(const std::vector<SamsungEntry>& entries, long count) {
  ByteString directory = Concat({Text("SEFH"), Le32(106),
                                 Le32(count < 0 ? static_cast<std::uint32_t>(entries.size())
                                                : static_cast<std::uint32_t>(count))});
  for (const SamsungEntry& e : entries) {
    directory = Concat({directory,
                        ByteString{0, 0, static_cast<std::uint8_t>(e.type & 0xFF),
                                   static_cast<std::uint8_t>(e.type >> 8)},
                        Le32(e.back), Le32(e.length)});
  }
  return Concat({directory, Le32(static_cast<std::uint32_t>(directory.size())), Text("SEFT")});
}

ByteString SamsungData(std::uint16_t type, std::string_view name, const ByteString& data) {
  return Concat({ByteString{0, 0, static_cast<std::uint8_t>(type & 0xFF),
                            static_cast<std::uint8_t>(type >> 8)},
                 Le32(static_cast<std::uint32_t>(name.size())), Text(name), data});
}

ByteString MotionPhotoFile(MotionLayout layout, std::size_t videoSize) {
  const ByteString video = VideoStandIn(videoSize);
  const std::string size = std::to_string(videoSize);
  switch (layout) {
    case MotionLayout::MicroVideo:
      return Concat({JpegWith({XmpSegment(MicroVideoXmp("1", size))}), video});
    case MotionLayout::Directory:
      return Concat(
          {JpegWith({XmpSegment(DirectoryXmp({{"Primary", "0"}, {"MotionPhoto", size}}))}),
           video});
    case MotionLayout::Samsung: {
      const ByteString data = SamsungData(kMotionPhotoData, kMotionPhotoName, video);
      return Concat({JpegWith({}), data,
                     SamsungDirectory({{kMotionPhotoData, static_cast<std::uint32_t>(data.size()),
                                        static_cast<std::uint32_t>(data.size())}})});
    }
  }
  return {};
}

}  // namespace veyla::testing
