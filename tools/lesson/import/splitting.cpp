#include "import/splitting.h"

#include <filesystem>

#include "core/codepage.h"
#include "core/text.h"
#include "lesson_tool.h"

namespace fs = std::filesystem;

namespace lessontool {

std::array<std::string, 4> titlesOf(const std::array<std::optional<std::string>, 4>& given, const WordList& list,
                                    const std::string& path) {
  std::string own = list.title.empty() ? fs::path(path).stem().string() : list.title;
  std::array<std::string, 4> titles;
  for (std::size_t l = 0; l < titles.size(); ++l) titles[l] = given[l] ? *given[l] : own;
  if (!given[0] && !isWordLessonTitle(core::fromUtf8(titles[0], core::CodePage::Western)))
    titles[0] = "W\xC3\xB6rter: " + titles[0];
  return titles;
}

void lessonsOf(const std::vector<SourceEntry>& entries, const std::array<std::string, 4>& titles, int number,
               const std::string& path, bool withSound, std::vector<Lesson>& lessons, Problems& problems) {
  const std::size_t parts = (entries.size() + MaxReferencedEntries - 1) / MaxReferencedEntries;
  if (number + parts - 1 > 255) {
    problems.push_back(path + ": " + std::to_string(entries.size()) + " entries fill " + std::to_string(parts) +
                       " lessons, and lesson " + core::zeroPadded(number, 3) + " is too near the last, 255");
    return;
  }
  std::size_t next = 0;
  for (std::size_t part = 0; part < parts && problems.empty(); ++part) {
    LessonSource source;
    for (std::size_t l = 0; l < titles.size(); ++l) {
      const int f = lessons::LessonEntry::titleField(static_cast<int>(l));
      std::string title = titles[l];
      if (parts > 1) title += " (" + std::to_string(part + 1) + "/" + std::to_string(parts) + ")";
      std::string bad = cellProblem(title, f);
      if (core::trim(title).empty()) bad = "empty; Vocarro lists the lesson by its titles";
      if (!bad.empty()) problems.push_back(path + ": " + titleKey(f) + " " + inQuotes(title) + ": " + bad + "; give another with --title");
      source.titleRecord[f] = title;
    }
    const std::size_t size = entries.size() / parts + (part < entries.size() % parts ? 1 : 0);
    source.entries.assign(entries.begin() + static_cast<std::ptrdiff_t>(next), entries.begin() + static_cast<std::ptrdiff_t>(next + size));
    next += size;
    Lesson lesson;
    lesson.entries = size;
    if (problems.empty() && encodeLesson(source, path, ".", withSound, lesson.files, problems)) lessons.push_back(std::move(lesson));
  }
}

}  // namespace lessontool
