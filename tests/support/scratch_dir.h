#pragma once
// A private folder under the system's temporary folder, removed with everything in it when the
// test is done.

#include <filesystem>
#include <string_view>

namespace veyla::testing {

class ScratchDir {
 public:
  ScratchDir();  // throws when no folder can be made
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // The folder is made for its owner alone; a child that gives up root (RunAsOrdinaryUser)
  // needs it opened before it can reach the files inside.
  void OpenToOtherUsers() const;

 private:
  std::filesystem::path path_;
};

}  // namespace veyla::testing
