// A learner's folder at its fullest, for the benchmarks that grow with the learner's data: 255
// lessons of 100 entries with every field filled, and a progress file of 25,000 lines (the
// first 99 entries of each lesson answered before until 25,000 are, one in ten of them due).
#pragma once

#include <string>

#include "core/text.h"
#include "progress/progress_file.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"

namespace bench {

constexpr int FullLessons = 255, FullEntries = 100, AnsweredPerLesson = 99;

// A Thai script word of 3 to 8 consonants, different for every lesson and entry.
inline std::string thaiWord(int lesson, int entry) {
  std::string w;
  for (unsigned v = static_cast<unsigned>(lesson * 1000 + entry); v || w.size() < 3; v /= 46)
    w += static_cast<char>(0xA1 + v % 46);
  return w;
}

inline std::string germanTitle(int lesson) { return "Lektion " + std::to_string(lesson) + " \xDC" "bungen"; }

// Writes the folder into the current folder; today is the day the due entries are due.
inline void writeFullFolder(progress::Day today) {
  progress::Records records;
  for (int n = 1; n <= FullLessons; ++n) {
    std::string bytes = fixture::header(germanTitle(n), "Le\xE7on " + std::to_string(n), "Lesson " + std::to_string(n),
                                        "Les " + std::to_string(n));
    for (int e = 1; e <= FullEntries; ++e) {
      const std::string s = std::to_string(n) + "." + std::to_string(e);
      fixture::Words w{thaiWord(n, e), "ph d " + s, "Wort " + s,   "ph f " + s,  "mot " + s,   "ph gb " + s,
                       "word " + s,    "ph nl " + s, "woord " + s, "Bem. " + s, "rem. " + s, "note " + s,
                       "opm. " + s};
      bytes += fixture::entryRecord(w);
      if (e <= AnsweredPerLesson && records.size() < 25000)
        records[{w.thai, w.d}] = {1 + e % 5, today + (e % 10 == 0 ? 0 : 1 + e % 7), e % 4, e % 3};
    }
    fixture::writeFile(core::zeroPadded(n, 3) + ".DAT", bytes);
  }
  fixture::writeFile("PROGRESS.TXT", progress::formatProgress(records));
}

}  // namespace bench
