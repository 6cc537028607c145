// A list made into lessons: its own lessons (KVTML's) each one of Vocarro's, and one too long
// for a lesson made into several; and the titles they are listed by.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/word_list.h"

namespace lessontool {

// The four titles: the ones given (nullopt where none was), else own (the list's or its
// lesson's title) or, when that is empty, the list's file name; the German one marked as a
// word lesson, so the dictionary takes it in.
std::array<std::string, 4> titlesOf(const std::array<std::optional<std::string>, 4>& given, const std::string& own,
                                    const std::string& path);

// Entries that belong in one lesson, by their place in the list's entries, and its titles.
struct EntryGroup {
  std::array<std::string, 4> titles;
  std::vector<std::size_t> entries;
};

// The groups of a list's entries (rowOfEntry: the row each entry comes from): each lesson of
// the list with the entries it names, in its order, then the entries no lesson names; a list
// without lessons of its own is one group. A lesson whose name no title holds is titled by the
// list and its number among the lessons, and a note says so.
std::vector<EntryGroup> groupsOf(const WordList& list, const std::vector<std::size_t>& rowOfEntry,
                                 const std::array<std::optional<std::string>, 4>& given, const std::string& path,
                                 std::vector<std::string>& notes);

struct Lesson {
  LessonFiles files;
  std::vector<std::size_t> entries;  // the list's entries it holds, in order
};

// The lessons number, number + 1, ... of the groups: a lesson holds 99, so a longer group
// fills several of about the same size, their titles numbered.
void lessonsOf(const std::vector<SourceEntry>& entries, const std::vector<EntryGroup>& groups, int number,
               const std::string& path, bool withSound, std::vector<Lesson>& lessons, Problems& problems);

}  // namespace lessontool
