#pragma once
// The JPEG marker codes this program reads, as ITU-T T.81 (ISO/IEC 10918-1) Table B.1 assigns
// them: a marker is the byte 0xFF followed by one of these.

#include <cstdint>

namespace veyla::jpeg {

inline constexpr std::uint8_t kMarkerPrefix = 0xFF;
inline constexpr std::uint8_t kTemporary = 0x01;  // TEM
inline constexpr std::uint8_t kProgressiveFrame = 0xC2;  // SOF2
inline constexpr std::uint8_t kHuffmanTables = 0xC4;     // DHT
inline constexpr std::uint8_t kArithmeticTables = 0xCC;  // DAC
inline constexpr std::uint8_t kFirstRestart = 0xD0;      // RST0
inline constexpr std::uint8_t kLastRestart = 0xD7;       // RST7
inline constexpr std::uint8_t kStartOfImage = 0xD8;      // SOI
inline constexpr std::uint8_t kEndOfImage = 0xD9;        // EOI
inline constexpr std::uint8_t kStartOfScan = 0xDA;       // SOS
inline constexpr std::uint8_t kQuantisationTables = 0xDB;  // DQT
inline constexpr std::uint8_t kNumberOfLines = 0xDC;       // DNL
inline constexpr std::uint8_t kRestartInterval = 0xDD;     // DRI
inline constexpr std::uint8_t kFirstApplication = 0xE0;    // APP0
inline constexpr std::uint8_t kJfifApplication = 0xE0;     // APP0, where JFIF lives
inline constexpr std::uint8_t kExifApplication = 0xE1;     // APP1, where Exif and XMP live
inline constexpr std::uint8_t kAdobeApplication = 0xEE;    // APP14
inline constexpr std::uint8_t kLastApplication = 0xEF;     // APP15
inline constexpr std::uint8_t kComment = 0xFE;             // COM

// Markers that stand alone, without a length field after them: TEM and the restart markers.
constexpr bool StandsAlone(std::uint8_t marker) {
  return marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart);
}

}  // namespace veyla::jpeg
