// A lesson file as a user may have copied, cut short or damaged it: loaded into the entry
// tables, and read for the lesson title list.
#include <memory>

#include "testing/fuzz_support.h"
#include "lessons/lesson_choice.h"
#include "lessons/lesson_file.h"

namespace {

bool trimmed(const std::string& s) { return s.empty() || (s.front() != ' ' && s.back() != ' '); }

// A full lesson loaded before the fuzzed one, so that its slots must be blanked.
std::string fullLesson() {
  std::string bytes(lessons::RecordLength, ' ');
  for (int e = 1; e <= lessons::MaxEntries; ++e) bytes += std::string(lessons::RecordLength, 'x');
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enterScratchFolder();
  static const std::string full = fullLesson();
  fuzz::writeInput("001.DAT", reinterpret_cast<const std::uint8_t*>(full.data()), full.size());
  auto program = std::make_unique<fuzz::FuzzProgram>();
  program::Program& p = program->p;
  p.LessonStem = "001";
  lessons::loadLesson(p);
  if (p.entryCount != lessons::MaxEntries) std::abort();

  fuzz::writeInput("001.DAT", data, size);
  p.RightCount = 3;
  lessons::loadLesson(p);
  const int records = static_cast<int>(size / lessons::RecordLength);
  if (p.entryCount < 0 || p.entryCount > std::max(0, std::min(records - 1, lessons::MaxEntries))) std::abort();
  if (p.RightCount != 0) std::abort();
  for (int i = 1; i <= lessons::MaxEntries; ++i) {
    const lessons::LessonEntry& e = p.LessonEntries[i];
    for (const std::string& f : e.field)
      if (!trimmed(f) || f.size() > static_cast<std::size_t>(lessons::FieldWidth)) std::abort();
    if (i <= p.entryCount && e.nativeWord(lessons::German).empty()) std::abort();
    // Past the record that ended the lesson nothing of the earlier lesson may remain.
    if (i > p.entryCount + 1)
      for (const std::string& f : e.field)
        if (!f.empty()) std::abort();
  }

  // The title list: one row per lesson up to the first missing file, in every language.
  for (const char* language : {"D", "F", "GB", "NL", "X"}) {
    p.UiLanguage = language;
    p.LessonTitles.fill("");
    if (records == 0) continue;  // a file without its title record cannot be listed
    lessons::buildLessonTitles(p);
    const bool known = lessons::languageGroup(language) >= 0;
    if (known != (p.LessonTitles[1].rfind("001 : ", 0) == 0)) std::abort();
    if (!p.LessonTitles[2].empty()) std::abort();
  }
  return 0;
}
