#pragma once
// Owners and attributes of scratch files, for tests of what a user may do with a file.

#include <filesystem>

namespace veyla::testing {

// Gives the file to the user a RunAsOrdinaryUser child runs as (nobody when the tests run as
// root; otherwise it stays the test's own), so that its owner bits are what that child may
// do: 0200 lets it write the file but not read it. Throws when it cannot.
void GiveToOrdinaryUser(const std::filesystem::path& path);

// Sets or clears the file's append-only attribute (chattr +a); false where the file system
// has none or the process may not set it (only root may).
bool SetAppendOnly(const std::filesystem::path& path, bool on);

}  // namespace veyla::testing
