// A list too long for one lesson made into several, and the titles they are listed by.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/word_list.h"

namespace lessontool {

// The four titles: the ones given (nullopt where none was), else the list's own title or its
// file name; the German one marked as a word lesson, so the dictionary takes it in.
std::array<std::string, 4> titlesOf(const std::array<std::optional<std::string>, 4>& given, const WordList& list,
                                    const std::string& path);

struct Lesson {
  LessonFiles files;
  std::size_t entries = 0;
};

// The lessons number, number + 1, ... of the entries: a lesson holds 99, so a longer list
// fills several of about the same size, their titles numbered.
void lessonsOf(const std::vector<SourceEntry>& entries, const std::array<std::string, 4>& titles, int number,
               const std::string& path, bool withSound, std::vector<Lesson>& lessons, Problems& problems);

}  // namespace lessontool
