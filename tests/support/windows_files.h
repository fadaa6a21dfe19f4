#pragma once
// File facts that Windows tests depend on and that Wine does not always share with Windows.

#include <filesystem>

namespace veyla::testing {

// Whether the system refuses to open a read-only file (FILE_ATTRIBUTE_READONLY) for writing.
// Windows does, for every user; Wine maps the attribute to the Linux permission bits, which
// root passes. Tries it with a file in `folder`.
bool ReadOnlyFilesAreRefusedForWriting(const std::filesystem::path& folder);

}  // namespace veyla::testing
