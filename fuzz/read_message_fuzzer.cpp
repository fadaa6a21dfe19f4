// The whole read path on an arbitrary file: the window's read handler (trailer, marker test,
// flag, length, ciphertext, decryption, text conversion) over a file holding the input bytes.
// The first byte picks the typed password, so the password-needed path is reached too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/commands/handlers.h"
#include "input_file.h"

namespace {

class QuietWindow : public veyla::app::Window {
 public:
  veyla::Result<std::string> GetText(veyla::app::EditBox box) override {
    switch (box) {
      case veyla::app::EditBox::FileName:
        return fileName;
      case veyla::app::EditBox::ReadPassword:
        return password;
      default:
        return std::string();
    }
  }
  void SetText(veyla::app::EditBox, std::string_view text) override { shown = text; }
  void SetCaption(std::string_view text) override { caption = text; }
  void SetPicture(const std::filesystem::path&) override {}
  bool OpenFileDialog() override { return false; }
  std::string DialogFileName() override { return {}; }

  std::string fileName;
  std::string password;
  std::string caption;
  std::string shown;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = veyla::fuzzing::WriteInputFile("carrier", data, size);
  if (path.empty()) return 0;

  QuietWindow window;
  window.fileName = path;
  window.password = (size > 0 && data[0] % 2 == 1) ? "kvb" : "";
  veyla::app::ProgramState state;
  state.pictureChosen = 1;
  veyla::app::ReadMessage(state, window);
  if (window.caption.empty()) __builtin_trap();  // every path ends with a status text
  return 0;
}
