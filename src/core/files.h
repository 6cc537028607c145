// File helpers. Every data file is used by relative name in the working directory.
// Writes that replace a file go through writeFileReplacing, so a failure midway never leaves
// a truncated file behind: the new bytes go to a file beside the old one, which is renamed
// over it only when complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace core {

bool fileExists(const std::string& name);

// Size in bytes, or nullopt (errno set) when the file cannot be examined.
std::optional<std::int64_t> fileSize(const std::string& name);

// The whole file, or nullopt (errno set).
std::optional<std::string> readWholeFile(const std::string& name);

// Writes bytes to a sibling temporary file, flushes it to disk and renames it over name.
// On failure the old file is untouched, the temporary is removed, errno tells why, and
// false is returned.
bool writeFileReplacing(const std::string& name, const std::string& bytes);

// Creates name for writing, exclusively: an existing file or symbolic link of that name is
// removed first, and the new file is never created through a link. nullptr (errno set) on
// failure.
std::FILE* createFileExclusively(const std::string& name);

// Test hook for fault tests: when set, writeFileReplacing fails with this errno after
// writing this many bytes of the temporary file.
struct WriteFault {
  bool active = false;
  std::int64_t afterBytes = 0;
  int error = 0;
};
WriteFault& writeFault();

}  // namespace core
