// Loading a lesson, building the lesson title list and finding the entries due for review
// over 255 lessons, each beside the floor of reading the same bytes with plain reads.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_table.h"
#include "core/files.h"
#include "testing/temp_dir.h"
#include "core/text.h"
#include "lessons/lesson_choice.h"
#include "lessons/lesson_file.h"
#include "trainer/review_window.h"
#include "ui/headless/headless_services.h"

namespace {

// A lesson of 100 entries, every field filled.
std::string lessonBytes(int n) {
  std::string bytes;
  for (int r = 0; r <= 100; ++r)
    for (int f = 0; f < 17; ++f) {
      std::string text = "  lesson " + std::to_string(n) + " record " + std::to_string(r) + " field " + std::to_string(f);
      text.resize(64, ' ');
      bytes += text;
    }
  return bytes;
}

}  // namespace

int main() {
  fixture::TempDir dir;
  for (int n = 1; n <= 255; ++n) fixture::writeFile(core::zeroPadded(n, 3) + ".DAT", lessonBytes(n));
  fixture::writeFile("100.INX", "");
  ui::HeadlessServices services(640, 480);
  sound::SilentSound sound;
  program::Program p(services, sound, 7);

  const double load = bench::medianMs(51, [&] {
    p.LessonStem = "100";
    lessons::loadLesson(p);
  });
  if (p.entryCount != 100) std::abort();
  const double readLesson = bench::medianMs(51, [] {
    if (!core::readWholeFile("100.DAT")) std::abort();
  });
  bench::row("lesson load, 100 entries", load, "reading the file once", readLesson, "ms", "-");

  const double titles = bench::medianMs(21, [&] { lessons::buildLessonTitles(p); });
  if (p.LessonTitles[255].empty()) std::abort();
  const double readHeaders = bench::medianMs(21, [] {
    char header[1088];
    for (int n = 1; n <= 255; ++n) {
      std::FILE* f = std::fopen((core::zeroPadded(n, 3) + ".DAT").c_str(), "rb");
      if (!f || std::fread(header, 1, sizeof header, f) != sizeof header) std::abort();
      std::fclose(f);
    }
  });
  bench::row("lesson title list, 255 lessons", titles, "reading the 255 title records", readHeaders, "ms", "-");

  // The start panel counts the due entries each time it opens: every entry of every lesson
  // is looked up among the records, here one in ten of them due.
  for (int n = 1; n <= 255; ++n)
    for (int e = 1; e <= 100; e += 10)
      p.LearnerProgress.records[{"lesson " + std::to_string(n) + " record 0 field 1",
                                 "lesson " + std::to_string(n) + " record " + std::to_string(e) + " field 0"}] = {1, 0, 0, 1};
  std::size_t due = 0;
  const double review = bench::medianMs(11, [&] { due = trainer::dueEntries(p).size(); });
  if (due != 2550) std::abort();
  const double readAll = bench::medianMs(11, [] {
    for (int n = 1; n <= 255; ++n)
      if (!core::readWholeFile(core::zeroPadded(n, 3) + ".DAT")) std::abort();
  });
  bench::row("entries due for review, 255 lessons", review, "reading the 255 lesson files", readAll, "ms", "-");
  return 0;
}
