// The lesson tool's text tables: any text is either refused with problems or becomes a lesson
// file that Vocarro loads with every entry, and that unpacks back into a table which builds the
// same bytes again.
#include <memory>
#include <sstream>

#include "core/files.h"
#include "testing/fuzz_support.h"
#include "lesson_source.h"
#include "lesson_tool.h"
#include "lessons/lesson_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enterScratchFolder();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lessontool::LessonSource source;
  lessontool::Problems problems;
  if (!lessontool::parseSource(text, "fuzz.tsv", source, problems)) {
    if (problems.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  lessontool::LessonFiles files;
  if (!lessontool::encodeLesson(source, "fuzz.tsv", ".", false, files, problems)) std::abort();
  if (files.dat.size() != (source.entries.size() + 1) * lessons::RecordLength) std::abort();

  fuzz::writeInput("001.DAT", reinterpret_cast<const std::uint8_t*>(files.dat.data()), files.dat.size());
  auto program = std::make_unique<fuzz::FuzzProgram>();
  program->p.LessonStem = "001";
  lessons::loadLesson(program->p);
  if (program->p.entryCount != static_cast<int>(std::min<std::size_t>(source.entries.size(), lessons::MaxEntries)))
    std::abort();

  std::ostringstream out, err;
  if (lessontool::unpackLesson("001.DAT", "unpacked", out, err) != 0) std::abort();
  const auto table = core::readWholeFile("unpacked/001.tsv");
  if (!table) std::abort();
  lessontool::LessonSource again;
  lessontool::LessonFiles rebuilt;
  if (!lessontool::parseSource(*table, "001.tsv", again, problems) ||
      !lessontool::encodeLesson(again, "001.tsv", ".", false, rebuilt, problems) || rebuilt.dat != files.dat)
    std::abort();
  return 0;
}
