// What grows with the learner's data, over the fullest folder (255 lessons of 100 entries, a
// progress file of 25,000 lines): the review's due count (the first of a run, and at a later
// opening of the start panel) and the review's opening (the click on its button: the due
// entries, the window, the first question) and the statistics' opening beside reading the
// folder's files once; a lesson load and the lesson title list beside plain reads of the same bytes.
#include <cstdlib>
#include <string>

#include "bench_table.h"
#include "core/files.h"
#include "core/text.h"
#include "full_folder.h"
#include "lessons/lesson_choice.h"
#include "lessons/lesson_file.h"
#include "progress/progress_store.h"
#include "trainer/review_window.h"
#include "trainer/statistics_window.h"
#include "ui/headless/headless_services.h"

namespace {

// The floor: every lesson file and the progress file read once, whole.
double readFolderOnce() {
  return bench::medianMs(11, [] {
    for (int n = 1; n <= bench::FullLessons; ++n)
      if (!core::readWholeFile(core::zeroPadded(n, 3) + ".DAT")) std::abort();
    if (!core::readWholeFile("PROGRESS.TXT")) std::abort();
  });
}

}  // namespace

int main() {
  fixture::TempDir dir;
  const progress::Day today = 20000;
  bench::writeFullFolder(today);
  ui::HeadlessServices services(1024, 768);
  sound::SilentSound sound;
  program::Program p(services, sound, 7);
  p.W = 1024;
  p.H = 768;
  p.Today = today;
  progress::loadProgress(p.LearnerProgress);
  if (p.LearnerProgress.records.size() != 25000) std::abort();
  lessons::buildLessonTitles(p);
  const double floor = readFolderOnce();

  // The first count of a run reads every lesson; later panel openings only look whether a
  // lesson file changed.
  int due = 0;
  const double first = bench::medianMs(11, [&] {
    p.ReviewLessons.clear();
    p.DueCount = -1;
    due = trainer::dueCount(p);
  });
  // One in ten of the 25,000 answered entries, those of lesson 253 up to its 52nd.
  if (due != 252 * 9 + 5) std::abort();
  bench::row("review due count, 255 full lessons, 25,000-line progress file, first count", first,
             "reading its files once", floor, "ms", "<= 1.3");
  const double later = bench::medianMs(11, [&] { due = trainer::dueCount(p); });
  bench::row("review due count at a later opening of the start panel", later, "reading its files once", floor, "ms",
             "<= 1.3");

  const double opening = bench::medianMs(11, [&] {
    p.ReviewQueue = trainer::dueEntries(p);
    trainer::enterReview(p);
    p.ui.closeWindow(trainer::ReviewWindow);
  });
  bench::row("review opening over that folder (the click on its button)", opening, "reading its files once", floor,
             "ms", "<= 1.3");

  // The statistics as the first thing opened in a run: every lesson read for the boxes.
  const double statistics = bench::medianMs(11, [&] {
    p.ReviewLessons.clear();
    trainer::openStatisticsWindow(p);
    p.ui.closeWindow(trainer::StatisticsWindow);
  });
  bench::row("statistics opening over that folder, lessons not read before", statistics, "reading its files once",
             floor, "ms", "<= 1.3");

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
  bench::row("lesson title list, 255 lessons", titles, "reading the 255 title records", readHeaders, "ms", "< 2");
  return 0;
}
