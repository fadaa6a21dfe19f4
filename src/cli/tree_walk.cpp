#include "cli/tree_walk.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/file_name.h"

namespace veyla::cli {

namespace fs = std::filesystem;

namespace {

// Paths are kept in the system's own form: a walk through many files builds no path object
// for each of them.
using Native = fs::path::string_type;
using NativeView = std::basic_string_view<fs::path::value_type>;

enum class Kind {
  ListedFile,  // a regular file, as the listing says
  File,        // a file whose kind could not be told: opening it says what it is
  Folder,
  Passed,
};

struct Entry {
  Native path;  // the folder's path, a separator and the name
  std::size_t nameAt;
  Kind kind;

  NativeView Name() const { return NativeView(path).substr(nameAt); }
};

// Where the last name of a path the listing made begins.
std::size_t NameStart(NativeView path) {
  const std::size_t separator = path.find_last_of(fs::path::preferred_separator);
  return separator == NativeView::npos ? 0 : separator + 1;
}

// The path as the program's own text (UTF-8). A template, so that only the branch of the
// system's own form is compiled.
template <class String>
std::string Narrow(const String& path) {
  if constexpr (std::is_same_v<String, std::string>) {
    return path;
  } else {
    return platform::Utf8FromPath(fs::path(path));
  }
}

// A folder that could not be listed (to its end). The errno is had from the library's error
// code whatever the system's own numbering is.
Error FolderError(const fs::path& folder, const std::error_code& code) {
  return Concerning(ErrorFromErrno("open folder", code.default_error_condition().value()),
                    platform::Utf8FromPath(folder));
}

// Whether the name ends in .jpg or .jpeg, in any case.
bool IsJpegName(NativeView name) {
  const auto endsWith = [name](std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - std::ssize(suffix),
                      [](char s, fs::path::value_type n) {
                        return s == (n >= 'A' && n <= 'Z' ? n - 'A' + 'a' : n);
                      });
  };
  return endsWith(".jpg") || endsWith(".jpeg");
}

// Folders held open for the files found in them are counted, and no more than this many are
// held: the files of the rest are opened by their whole paths. Each stays open until every
// file found in it has been opened.
constexpr std::size_t kMostFoldersHeld = 64;

class Walker {
 public:
  Walker(const WalkRules& rules, const WalkSinks& sinks) : rules_(rules), sinks_(sinks) {}

  // Walks the tree under `top`, each folder in it once, however many links or mounts lead to
  // it. The folders being walked are kept on a stack of their own, not the program's, so a
  // tree of any depth is walked in bounded stack. False once a sink asked to stop.
  bool Walk(const fs::path& top) {
    std::vector<Frame> inside;  // outermost first
    std::set<platform::FileIdentity> walked;
    Enter(top, inside, walked);
    while (!inside.empty()) {
      Frame& frame = inside.back();
      if (frame.next == frame.entries.size()) {
        inside.pop_back();
        continue;
      }
      const Entry& entry = frame.entries[frame.next++];
      if (entry.kind == Kind::Folder) {
        Enter(fs::path(entry.path), inside, walked);
        continue;
      }
      const bool listed = entry.kind == Kind::ListedFile;
      std::string path = Narrow(entry.path);
      // The name's own narrow form ends the narrow path.
      const std::size_t nameAt = path.size() - Narrow(Native(entry.Name())).size();
      if (!sinks_.file({std::move(path), listed, listed ? frame.held : nullptr, nameAt,
                        rules_.followLinks})) {
        return false;
      }
    }
    return true;
  }

 private:
  // A folder being walked: its entries, the next one to take, and the folder held open for
  // its files.
  struct Frame {
    platform::FileIdentity identity;
    std::vector<Entry> entries;
    std::size_t next = 0;
    std::shared_ptr<const platform::Folder> held;
  };

  // Puts `folder` on the stack, unless it cannot be read or has been walked already.
  void Enter(const fs::path& folder, std::vector<Frame>& inside,
             std::set<platform::FileIdentity>& walked) {
    auto identity = platform::IdentityOf(folder);
    if (!identity) {
      sinks_.unreadableFolder(Concerning(identity.error(), platform::Utf8FromPath(folder)));
      return;
    }
    if (!walked.insert(identity.value()).second) {
      const bool within =
          std::ranges::find(inside, identity.value(), &Frame::identity) != inside.end();
      sinks_.again(folder, within);
      return;
    }
    std::vector<Entry> entries = SortedEntries(folder);
    std::shared_ptr<const platform::Folder> held = Hold(folder, entries);
    inside.push_back({identity.value(), std::move(entries), 0, std::move(held)});
  }

  // The folder, open, when it holds listed files and fewer than kMostFoldersHeld are held.
  std::shared_ptr<const platform::Folder> Hold(const fs::path& folder,
                                               const std::vector<Entry>& entries) {
    const bool anyListed =
        std::ranges::find(entries, Kind::ListedFile, &Entry::kind) != entries.end();
    if (!anyListed || *held_ >= kMostFoldersHeld) return nullptr;
    auto opened = platform::Folder::Open(folder);
    if (!opened) return nullptr;  // its files are opened by their paths, and say what fails
    ++*held_;
    return std::shared_ptr<const platform::Folder>(new platform::Folder(std::move(opened).value()),
                                                   [held = held_](const platform::Folder* f) {
                                                     delete f;
                                                     --*held;
                                                   });
  }

  // The folder's entries by name; a folder that cannot be listed (to its end) is reported,
  // and what was listed is still walked.
  std::vector<Entry> SortedEntries(const fs::path& folder) {
    std::vector<Entry> entries;
    std::error_code code;
    fs::directory_iterator it(folder, code);
    for (; !code && it != fs::directory_iterator(); it.increment(code)) {
      const Native& path = it->path().native();
      const std::size_t nameAt = NameStart(path);
      const Kind kind = KindOf(*it, NativeView(path).substr(nameAt));
      if (kind != Kind::Passed) entries.push_back({path, nameAt, kind});
    }
    if (code) sinks_.unreadableFolder(FolderError(folder, code));
    std::ranges::sort(entries, {}, &Entry::Name);
    return entries;
  }

  // The entry's kind, from what the listing says where it can (no call to the system per
  // file). A kind that cannot be told leaves a file to check, so that opening it says why.
  Kind KindOf(const fs::directory_entry& entry, NativeView name) const {
    std::error_code code;
    if (entry.is_symlink(code) && !rules_.followLinks) return Kind::Passed;
    if (entry.is_directory(code)) return Kind::Folder;
    const bool regular = entry.is_regular_file(code);
    if (!regular && !code) return Kind::Passed;  // a device, FIFO or socket
    if (!rules_.allFiles && !IsJpegName(name)) return Kind::Passed;
    return regular ? Kind::ListedFile : Kind::File;
  }

  const WalkRules& rules_;
  const WalkSinks& sinks_;
  // How many folders are held open; shared with the holders, which may outlive the walk.
  std::shared_ptr<std::atomic<std::size_t>> held_ = std::make_shared<std::atomic<std::size_t>>(0);
};

}  // namespace

void WalkArguments(const std::vector<std::string>& arguments, const WalkRules& rules,
                   const WalkSinks& sinks) {
  Walker walker(rules, sinks);
  for (const std::string& argument : arguments) {
    std::error_code code;
    const fs::path path = platform::PathFromUtf8(argument);
    const bool folder = rules.recursive && fs::is_directory(path, code);
    const bool goOn = folder ? walker.Walk(path) : sinks.file({argument, false, nullptr, 0});
    if (!goOn) return;
  }
}

}  // namespace veyla::cli
