#pragma once
// The files a check of several arguments looks at, in a stable order: the arguments in the
// order given; with recursion, each folder's entries sorted by name (byte for byte), a
// subfolder's files at the subfolder's place, each folder of an argument's tree once. Only
// paths are produced here; nothing is opened but folders.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "platform/folder.h"

namespace veyla::cli {

struct WalkRules {
  bool recursive = false;    // arguments that are folders are walked; otherwise every
                             // argument is a file to check, whatever it is
  bool followLinks = false;  // links met in a folder are followed; otherwise they are passed
                             // by (an argument that is a link is always followed)
  bool allFiles = false;     // every regular file in a folder; otherwise only names ending in
                             // .jpg or .jpeg in any case (an argument is checked whatever its
                             // name)
};

struct FoundFile {
  std::string path;
  bool listed = false;  // a folder listing has just shown it to be a regular file
  // When listed: its folder, held open while the walk can afford it (none otherwise), and
  // where in `path` the name in that folder begins.
  std::shared_ptr<const platform::Folder> folder = nullptr;
  std::size_t nameAt = 0;
  // When listed: whether it is opened when it has become a link since (the walk follows links).
  bool followLink = false;
};

struct WalkSinks {
  // A file to check; false stops the walk.
  std::function<bool(FoundFile)> file;
  // A folder that could not be read, or read to its end: the error's detail names it.
  std::function<void(const Error&)> unreadableFolder;
  // A folder the walk has already been to, reached again through a link or a mount: it is not
  // walked again, and no file is missed for it. `within`: the walk is still inside it (a loop).
  std::function<void(const std::filesystem::path&, bool within)> again;
};

void WalkArguments(const std::vector<std::string>& arguments, const WalkRules& rules,
                   const WalkSinks& sinks);

}  // namespace veyla::cli
