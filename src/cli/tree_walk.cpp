#include "cli/tree_walk.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/file_identity.h"

namespace veyla::cli {

namespace fs = std::filesystem;

namespace {

enum class Kind {
  ListedFile,  // a regular file, as the listing says
  File,        // a file whose kind could not be told: opening it says what it is
  Folder,
  Passed,
};

struct Entry {
  fs::path path;
  Kind kind;
};

// The errno of a library error code, whatever the system's own numbering is.
int ErrnoOf(const std::error_code& code) {
  return code.default_error_condition().value();
}

Error FolderError(const fs::path& folder, const std::error_code& code) {
  return Concerning(ErrorFromErrno("open folder", ErrnoOf(code)), folder.string());
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char s, char n) { return s == (n >= 'A' && n <= 'Z' ? n - 'A' + 'a' : n); });
}

class Walker {
 public:
  Walker(const WalkRules& rules, const WalkSinks& sinks) : rules_(rules), sinks_(sinks) {}

  // False once a sink asked to stop.
  bool WalkFolder(const fs::path& folder) {
    auto identity = platform::IdentityOf(folder);
    if (!identity) {
      sinks_.unreadableFolder(Concerning(identity.error(), folder.string()));
      return true;
    }
    if (std::find(inside_.begin(), inside_.end(), identity.value()) != inside_.end()) {
      sinks_.loop(folder);
      return true;
    }
    const std::vector<Entry> entries = SortedEntries(folder);
    inside_.push_back(identity.value());
    for (const Entry& entry : entries) {
      const bool goOn = entry.kind == Kind::Folder
                            ? WalkFolder(entry.path)
                            : sinks_.file(entry.path, entry.kind == Kind::ListedFile);
      if (!goOn) return false;
    }
    inside_.pop_back();
    return true;
  }

 private:
  // The folder's entries by name; a folder that cannot be listed (to its end) is reported,
  // and what was listed is still walked.
  std::vector<Entry> SortedEntries(const fs::path& folder) {
    std::vector<Entry> entries;
    std::error_code code;
    fs::directory_iterator it(folder, code);
    for (; !code && it != fs::directory_iterator(); it.increment(code)) {
      const Kind kind = KindOf(*it);
      if (kind != Kind::Passed) entries.push_back({it->path(), kind});
    }
    if (code) sinks_.unreadableFolder(FolderError(folder, code));
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return a.path.filename().native() < b.path.filename().native();
    });
    return entries;
  }

  // The entry's kind, from what the listing says where it can (no call to the system per
  // file). A kind that cannot be told leaves a file to check, so that opening it says why.
  Kind KindOf(const fs::directory_entry& entry) const {
    std::error_code code;
    if (entry.is_symlink(code) && !rules_.followLinks) return Kind::Passed;
    if (entry.is_directory(code)) return Kind::Folder;
    const bool regular = entry.is_regular_file(code);
    if (!regular && !code) return Kind::Passed;  // a device, FIFO or socket
    if (!rules_.allFiles && !HasJpegName(entry.path())) return Kind::Passed;
    return regular ? Kind::ListedFile : Kind::File;
  }

  const WalkRules& rules_;
  const WalkSinks& sinks_;
  std::vector<platform::FileIdentity> inside_;  // the folders the walk is in, outermost first
};

}  // namespace

bool HasJpegName(const fs::path& path) {
  const std::string name = path.filename().string();
  return EndsWithIgnoringCase(name, ".jpg") || EndsWithIgnoringCase(name, ".jpeg");
}

void WalkArguments(const std::vector<std::string>& arguments, const WalkRules& rules,
                   const WalkSinks& sinks) {
  Walker walker(rules, sinks);
  for (const std::string& argument : arguments) {
    std::error_code code;
    const bool folder = rules.recursive && fs::is_directory(argument, code);
    const bool goOn = folder ? walker.WalkFolder(argument) : sinks.file(argument, false);
    if (!goOn) return;
  }
}

}  // namespace veyla::cli
