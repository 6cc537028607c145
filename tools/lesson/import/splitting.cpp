/*
 * Turns an imported word list into lessons of limited size. groupsOf sorts the entries into titled
 * groups, taking its titles from titlesOf, and lessonsOf then cuts each group into parts and
 * encodes them. Entries are passed around as indexes into the entry list, so the rowOfEntry given
 * to groupsOf and the entries given to lessonsOf must be in the same order.
 */
#include "import/splitting.h"

#include <filesystem>

#include "core/codepage.h"
#include "core/text.h"
#include "lesson_tool.h"

namespace fs = std::filesystem;

namespace lessontool {

std::array<std::string, 4> titlesOf(const std::array<std::optional<std::string>, 4>& given, const std::string& own,
                                    const std::string& path) {
  // The file name without its extension stands in for a missing title, so "animals.csv" gives
  // "animals".
  const std::string title = own.empty() ? fs::path(path).stem().string() : own;
  std::array<std::string, 4> titles;
  for (std::size_t l = 0; l < titles.size(); ++l) titles[l] = given[l] ? *given[l] : title;
  // Only the first title gets the prefix, and a title given by the caller is left as it is.
  if (!given[0] && !isWordLessonTitle(core::fromUtf8(titles[0], core::CodePage::Western)))
    titles[0] = "W\xC3\xB6rter: " + titles[0];
  return titles;
}

std::vector<EntryGroup> groupsOf(const WordList& list, const std::vector<std::size_t>& rowOfEntry,
                                 const std::array<std::optional<std::string>, 4>& given, const std::string& path,
                                 std::vector<std::string>& notes) {
  EntryGroup rest{titlesOf(given, list.title, path), {}};
  if (list.lessons.empty()) {
    for (std::size_t e = 0; e < rowOfEntry.size(); ++e) rest.entries.push_back(e);
    return {rest};
  }
  // A row gives at most one entry; rows left out (empty, or --skip-bad) give none.
  std::vector<std::ptrdiff_t> entryOfRow(list.rows.size(), -1);
  // Inverts rowOfEntry, with -1 marking a row without an entry; every value in it must be a valid
  // index into list.rows.
  for (std::size_t e = 0; e < rowOfEntry.size(); ++e) entryOfRow[rowOfEntry[e]] = static_cast<std::ptrdiff_t>(e);
  std::vector<bool> named(rowOfEntry.size());
  std::vector<EntryGroup> groups;
  for (const ListLesson& lesson : list.lessons) {
    // A lesson's own name titles it; --title is for the list as a whole: the entries no lesson
    // names, and a lesson whose name no title can hold (Thai letters, say), numbered.
    EntryGroup group{titlesOf({}, lesson.name, path), {}};
    // The name itself is tested because titlesOf would replace an empty one with the file name,
    // which would then seem to fit.
    bool fits = !core::trim(lesson.name).empty();
    for (std::size_t l = 0; l < group.titles.size() && fits; ++l)
      fits = cellProblem(group.titles[l], lessons::LessonEntry::titleField(static_cast<int>(l))).empty();
    if (!fits) {
      // The number is the lesson's place in the list counted from 1, which works only while the
      // loop variable is a reference into list.lessons.
      const std::string number = " " + std::to_string(&lesson - list.lessons.data() + 1);
      group.titles = rest.titles;
      for (std::string& title : group.titles) title += number;
      notes.push_back(path + ": the lesson " + inQuotes(lesson.name) + " is titled " + inQuotes(group.titles[0]) +
                      ", since a title cannot hold its name");
    }
    for (const std::size_t row : lesson.rows) {
      if (entryOfRow[row] < 0) continue;
      // An entry whose row is listed in two lessons goes into both groups.
      group.entries.push_back(static_cast<std::size_t>(entryOfRow[row]));
      named[static_cast<std::size_t>(entryOfRow[row])] = true;
    }
    if (!group.entries.empty()) groups.push_back(std::move(group));
  }
  // Entries that no lesson claimed form the last group, under the general titles.
  for (std::size_t e = 0; e < named.size(); ++e)
    if (!named[e]) rest.entries.push_back(e);
  if (!rest.entries.empty()) groups.push_back(std::move(rest));
  return groups;
}

void lessonsOf(const std::vector<SourceEntry>& entries, const std::vector<EntryGroup>& groups, int number,
               const std::string& path, bool withSound, std::vector<Lesson>& lessons, Problems& problems) {
  std::size_t total = 0;
  // Rounds up per group, since a lesson never mixes entries of two groups.
  for (const EntryGroup& group : groups) total += (group.entries.size() + MaxReferencedEntries - 1) / MaxReferencedEntries;
  // The last number used is number + total - 1: starting at 250, six lessons end at 255 and pass,
  // while seven are refused before anything is encoded.
  if (number + total - 1 > 255) {
    problems.push_back(path + ": " + std::to_string(entries.size()) + " entries fill " + std::to_string(total) +
                       " lessons, and lesson " + core::zeroPadded(number, 3) + " is too near the last, 255");
    return;
  }
  for (const EntryGroup& group : groups) {
    const std::size_t parts = (group.entries.size() + MaxReferencedEntries - 1) / MaxReferencedEntries;
    std::size_t next = 0;
    // Any problem stops further parts, but lessons already appended stay in the vector, so
    // problems has to be checked as well.
    for (std::size_t part = 0; part < parts && problems.empty(); ++part) {
      LessonSource source;
      for (std::size_t l = 0; l < group.titles.size(); ++l) {
        const int f = lessons::LessonEntry::titleField(static_cast<int>(l));
        std::string title = group.titles[l];
        // The part suffix is added before the check, so that the title is judged as it will be
        // stored.
        if (parts > 1) title += " (" + std::to_string(part + 1) + "/" + std::to_string(parts) + ")";
        std::string bad = cellProblem(title, f);
        if (core::trim(title).empty()) bad = "empty; Vocarro lists the lesson by its titles";
        if (!bad.empty())
          problems.push_back(path + ": " + titleKey(f) + " " + inQuotes(title) + ": " + bad + "; give another with --title");
        source.titleRecord[f] = title;
      }
      // Spreads the remainder over the first parts: 10 entries in 3 parts give 4, 3 and 3. As
      // parts was rounded up, no size exceeds MaxReferencedEntries.
      const std::size_t size = group.entries.size() / parts + (part < group.entries.size() % parts ? 1 : 0);
      Lesson lesson;
      lesson.entries.assign(group.entries.begin() + static_cast<std::ptrdiff_t>(next),
                            group.entries.begin() + static_cast<std::ptrdiff_t>(next + size));
      next += size;
      for (const std::size_t e : lesson.entries) source.entries.push_back(entries[e]);
      if (problems.empty() && encodeLesson(source, path, ".", withSound, lesson.files, problems)) lessons.push_back(std::move(lesson));
    }
  }
}

}  // namespace lessontool
