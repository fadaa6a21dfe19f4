#include "cli/tree_walk.h"

#include <algorithm>
#include <atomic>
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

  // Where the name begins in `narrow`, the path as Narrow gives it: where it begins in the
  // system's form when that is the same text, else where the name's own narrow form ends it.
  std::size_t NarrowNameAt(const std::string& narrow) const;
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

template <class String>
std::size_t NarrowNameStart(const String& path, std::size_t nameAt, const std::string& narrow) {
  if constexpr (std::is_same_v<String, std::string>) {
    return nameAt;
  } else {
    return narrow.size() - Narrow(String(path.substr(nameAt))).size();
  }
}

std::size_t Entry::NarrowNameAt(const std::string& narrow) const {
  return NarrowNameStart(path, nameAt, narrow);
}

// The errno of a library error code, whatever the system's own numbering is.
int ErrnoOf(const std::error_code& code) {
  return code.default_error_condition().value();
}

Error FolderError(const fs::path& folder, const std::error_code& code) {
  return Concerning(ErrorFromErrno("open folder", ErrnoOf(code)), platform::Utf8FromPath(folder));
}

template <class Char>
bool EndsWithIgnoringCase(std::basic_string_view<Char> name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const auto lower = [](Char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::equal(suffix.begin(), suffix.end(),
                    name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [&](char s, Char n) { return static_cast<Char>(s) == lower(n); });
}

template <class Char>
bool IsJpegName(std::basic_string_view<Char> name) {
  return EndsWithIgnoringCase(name, ".jpg") || EndsWithIgnoringCase(name, ".jpeg");
}

// Folders held open for the files found in them are counted, and no more than this many are
// held: the files of the rest are opened by their whole paths. Each stays open until every
// file found in it has been opened.
constexpr std::size_t kMostFoldersHeld = 64;

class Walker {
 public:
  Walker(const WalkRules& rules, const WalkSinks& sinks) : rules_(rules), sinks_(sinks) {}

  // False once a sink asked to stop.
  bool WalkFolder(const fs::path& folder) {
    auto identity = platform::IdentityOf(folder);
    if (!identity) {
      sinks_.unreadableFolder(Concerning(identity.error(), platform::Utf8FromPath(folder)));
      return true;
    }
    if (std::find(inside_.begin(), inside_.end(), identity.value()) != inside_.end()) {
      sinks_.loop(folder);
      return true;
    }
    const std::vector<Entry> entries = SortedEntries(folder);
    const std::shared_ptr<const platform::Folder> held = Hold(folder, entries);
    inside_.push_back(identity.value());
    for (const Entry& entry : entries) {
      const bool listed = entry.kind == Kind::ListedFile;
      bool goOn = true;
      if (entry.kind == Kind::Folder) {
        goOn = WalkFolder(entry.path);
      } else {
        std::string path = Narrow(entry.path);
        const std::size_t nameAt = entry.NarrowNameAt(path);
        goOn = sinks_.file({std::move(path), listed, listed ? held : nullptr, nameAt});
      }
      if (!goOn) return false;
    }
    inside_.pop_back();
    return true;
  }

 private:
  // The folder, open, when it holds listed files and fewer than kMostFoldersHeld are held.
  std::shared_ptr<const platform::Folder> Hold(const fs::path& folder,
                                               const std::vector<Entry>& entries) {
    const bool anyListed = std::any_of(entries.begin(), entries.end(),
                                       [](const Entry& e) { return e.kind == Kind::ListedFile; });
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
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.Name() < b.Name(); });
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
  std::vector<platform::FileIdentity> inside_;  // the folders the walk is in, outermost first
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
    const bool goOn = folder ? walker.WalkFolder(path) : sinks.file({argument, false, nullptr, 0});
    if (!goOn) return;
  }
}

}  // namespace veyla::cli
