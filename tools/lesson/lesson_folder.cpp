#include "lesson_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/files.h"
#include "core/text.h"

namespace fs = std::filesystem;

namespace lessontool {

namespace {

std::string fileOf(const std::string& dir, int number, const char* extension) {
  return (fs::path(dir) / (core::zeroPadded(number, 3) + extension)).string();
}

constexpr const char* LessonExtensions[] = {".DAT", ".INX", ".SND"};

bool lessonIsThere(const std::string& dir, int number) {
  for (const char* extension : LessonExtensions)
    if (::access(fileOf(dir, number, extension).c_str(), F_OK) == 0) return true;
  return false;
}

// "003.DAT, 003.INX and 003.SND": names joined as a sentence says them.
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// A second name for the file, sharing its bytes; a copy where the file system has no links.
bool keepAs(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  const auto bytes = core::readWholeFile(from);
  return bytes && !core::fileExists(to) && core::writeFileReplacing(to, *bytes);
}

}  // namespace

int firstFreeNumber(const std::string& dir) {
  int n = 1;
  while (n <= 255 && core::fileExists(fileOf(dir, n, ".DAT"))) ++n;
  return n;
}

bool numbersAreFree(const std::string& dir, int first, int last, bool replace, const std::string& path,
                    std::ostream& err) {
  const int free = firstFreeNumber(dir);
  const std::string use = free > 255 ? "the folder holds the 255 lessons Vocarro lists"
                                     : "the next free number is " + std::to_string(free) + " (--number " +
                                           std::to_string(free) + ")";
  if (first > free) {
    err << path << ": refused: lesson " << core::zeroPadded(first, 3) << " would follow a gap, since "
        << core::zeroPadded(free, 3) << ".DAT is missing, and Vocarro lists no lesson after a missing number; "
        << use << "; nothing written\n";
    return false;
  }
  if (first == 0 && lessonIsThere(dir, 0)) {
    err << path << ": refused: lesson 000 holds the clips of the numbers and the time, not words; " << use
        << "; nothing written\n";
    return false;
  }
  if (replace) return true;
  std::vector<std::string> taken;
  for (int n = first; n <= last; ++n)
    if (lessonIsThere(dir, n)) taken.push_back(core::zeroPadded(n, 3));
  if (taken.empty()) return true;
  err << path << ": refused: lesson" << (taken.size() == 1 ? " " : "s ") << listed(taken)
      << (taken.size() == 1 ? " is" : " are") << " already there; " << use
      << ", or --replace replaces " << (taken.size() == 1 ? "it" : "them")
      << " and keeps the old files beside as NNN.DAT.BAK and so on; nothing written\n";
  return false;
}

bool keepOldLesson(const std::string& dir, int number, std::ostream& out, std::ostream& err) {
  std::vector<std::string> kept, as;
  for (const char* extension : LessonExtensions) {
    const std::string name = fileOf(dir, number, extension);
    if (!core::fileExists(name)) continue;
    bool done = false;
    for (int n = 1; n < 1000 && !done; ++n) {
      const std::string backup = name + ".BAK" + (n == 1 ? "" : "." + std::to_string(n));
      done = keepAs(name, backup);
      if (!done && errno != EEXIST) {
        err << name << ": cannot keep the old file as " << backup << ": " << std::strerror(errno)
            << "; nothing replaced\n";
        return false;
      }
      if (done) as.push_back(fs::path(backup).filename().string());
    }
    if (!done) {
      err << name << ": cannot keep the old file: every backup name is taken; nothing replaced\n";
      return false;
    }
    kept.push_back(fs::path(name).filename().string());
  }
  if (!kept.empty()) out << "kept the old " << listed(kept) << " as " << listed(as) << "\n";
  return true;
}

bool removeDictionaryIndex(const std::string& dir, std::ostream& out, std::ostream& err) {
  std::vector<std::string> removed;
  for (const char* index : {"TH", "D", "D-PH", "F", "F-PH", "GB", "GB-PH", "NL", "NL-PH"}) {
    const std::string name = (fs::path(dir) / (std::string(index) + ".DIC")).string();
    if (std::remove(name.c_str()) == 0) {
      removed.push_back(fs::path(name).filename().string());
    } else if (errno != ENOENT) {
      err << name << ": cannot remove the dictionary index, which no longer fits the lessons: "
          << std::strerror(errno) << "; remove it before looking words up\n";
      return false;
    }
  }
  if (!removed.empty())
    out << "removed the dictionary index (" << listed(removed) << "); Vocarro builds it anew at the next lookup\n";
  return true;
}

}  // namespace lessontool
