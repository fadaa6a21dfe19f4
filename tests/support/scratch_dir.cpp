/*
 * Creates a uniquely named private folder under the temporary directory with mkdtemp, deletes it
 * and its contents on destruction, and can widen its mode for other users.
 */
#include "support/scratch_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace veyla::testing {

ScratchDir::ScratchDir() {
  // mkdtemp replaces the six Xs in place, so the pattern must be a writable buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "veyla-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;  // a destructor cannot fail the test; /tmp is cleaned anyway
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::OpenToOtherUsers() const {
  std::filesystem::permissions(path_, std::filesystem::perms(0755));
}

}  // namespace veyla::testing
