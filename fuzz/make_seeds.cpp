// Writes the fuzzers' seed corpus with the project's own cipher and block writer:
//   veyla-make-fuzz-seeds fuzz/corpus

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "carrier/hidden_block.h"
#include "cipher/message_cipher.h"
#include "support/hidden_blocks.h"
#include "support/motion_photos.h"
#include "support/whole_files.h"
#include "text/encoding.h"

namespace {

using veyla::ByteString;
using veyla::testing::Concat;

void Write(const std::filesystem::path& file, const ByteString& bytes) {
  std::filesystem::create_directories(file.parent_path());
  veyla::testing::WriteFileBytes(file, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = argc > 1 ? argv[1] : "fuzz/corpus";
  struct Message {
    std::string utf8;
    std::string password;
  };
  const std::vector<Message> messages = {
      {"hi", ""}, {"今晚八点老地方见", "秘密"}, {"twelve bytes", "kvb"}, {"😊 emoji", "pw"}};
  const ByteString& picture = veyla::testing::kPictureStandIn;

  int n = 0;
  for (const Message& m : messages) {
    const std::string password = veyla::text::Gb18030FromUtf8(m.password);
    const ByteString data = veyla::BytesFromText(veyla::text::Gb18030FromUtf8(m.utf8));
    const ByteString cipher = veyla::cipher::EncryptData(data, password.empty() ? "kvb" : password);

    ByteString decryptSeed{static_cast<std::uint8_t>(password.size())};
    decryptSeed = Concat({decryptSeed, veyla::BytesFromText(password), cipher});
    Write(root / "decrypt_data" / ("seed-" + std::to_string(n)), decryptSeed);

    const std::int32_t flag = password.empty() ? 0 : 1;
    Write(root / "read_message" / ("seed-" + std::to_string(n)),
          Concat({picture, veyla::carrier::EncodeBlock(cipher, flag)}));
    ++n;
  }
  // Trailers whose fields do not fit: empty, negative and oversized lengths, an odd flag.
  const ByteString odd = veyla::carrier::EncodeBlock({}, 2);
  Write(root / "read_message" / "empty-block-flag-2", Concat({picture, odd}));
  ByteString huge = Concat({picture, veyla::carrier::EncodeBlock({}, 0)});
  huge[huge.size() - 5] = 0x7f;
  huge[huge.size() - 6] = 0xff;
  Write(root / "read_message" / "length-too-large", huge);
  Write(root / "read_message" / "ordinary-picture", picture);

  // Texts for the converter, each taken as UTF-8 and as GB18030 by the fuzzer: well-formed
  // UTF-8 of one-, two- and four-byte codes, a character GB18030 cannot carry over, bytes that
  // are neither, and the same texts' stored forms.
  const std::vector<std::string> texts = {
      "Veyla 1973", "您的Veyla已经隐藏在图片中了", "é ß € ™ \uFE10 \u1E3F \uFFFF",
      "😊 \U00020087 \U0010FFFF", "\uE78D\uE796", "a\xFF\xC0\x80\xED\xA0\x80\xF4\x90\xE4\xB8"};
  n = 0;
  for (const std::string& text : texts) {
    const std::string stored = veyla::text::Gb18030FromUtf8(text);
    Write(root / "text_encoding" / ("utf8-" + std::to_string(n)), ByteString(text.begin(), text.end()));
    Write(root / "text_encoding" / ("gb18030-" + std::to_string(n)),
          ByteString(stored.begin(), stored.end()));
    ++n;
  }

  // Block kernels: password length, password, then decrypt flag and repeat count, then data.
  struct KernelSeed {
    const char* name;
    std::string password;
    std::uint8_t control;
    std::size_t dataBytes;
  };
  const std::vector<KernelSeed> kernelSeeds = {
      {"three-blocks", "kvb", 0, 24},
      {"passes-and-a-padded-one", "a longer password", 2 * 9, 520},
      {"passes-and-a-table-rest-decrypting", "pw", 1 + 2 * 3, 4096 + 8 * 20 + 3},
  };
  for (const KernelSeed& seed : kernelSeeds) {
    ByteString bytes{static_cast<std::uint8_t>(seed.password.size())};
    bytes = Concat({bytes, veyla::BytesFromText(seed.password)});
    bytes.push_back(seed.control);
    for (std::size_t i = 0; i < seed.dataBytes; ++i)
      bytes.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    Write(root / "des_kernels" / seed.name, bytes);
  }

  // Motion photos of each layout, and a plain picture.
  using veyla::testing::MotionLayout;
  using veyla::testing::MotionPhotoFile;
  Write(root / "motion_photo" / "micro-video", MotionPhotoFile(MotionLayout::MicroVideo));
  Write(root / "motion_photo" / "container-directory", MotionPhotoFile(MotionLayout::Directory));
  Write(root / "motion_photo" / "samsung-trailer", MotionPhotoFile(MotionLayout::Samsung));
  Write(root / "motion_photo" / "ordinary-picture", picture);
  return 0;
}
