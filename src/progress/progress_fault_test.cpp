// The progress file damaged at every byte, and saved by sessions that are killed or that
// save at the same time as another.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "core/files.h"
#include "testing/temp_dir.h"
#include "progress/progress_store.h"

namespace progress {
namespace {

using fixture::readFile;
using fixture::writeFile;

const Day Monday = 20811;

// The lines as the reader takes them: ended by a line feed, a carriage return before it not
// part of the line.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(bytes.substr(start, end - start));
    if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
  }
  return lines;
}

Records sampleRecords() {
  return {{{"\xA2\xE9\xD2\xC7", "Reis"}, {1, Monday + 1, 0, 2}},
          {{"\xBE\xE8\xCD", "Vater"}, {3, Monday, 17, 1}},
          {{"\xE1\xC1\xE8", "Mutter"}, {5, Monday + 60, 4, 0}},
          {{"", "back\\slash\t"}, {2, Monday + 3, 1, 1}}};
}

// Whatever the damage, loading never fails: a file read without a word is exactly one the
// writer could have written, and a damaged one is set aside byte for byte, with every line
// the damage did not touch kept. The next save then writes a whole file.
TEST(ProgressDamagedAtEveryByte, IsSetAsideAndLosesOnlyTheLinesItTouches) {
  const std::string original = formatProgress(sampleRecords());
  const std::vector<std::string> originalLines = linesOf(original);
  const char replacements[] = {'\0', '\t', '\r', '\n', '\\', '0', '9', '-', 'x', '\xFF'};
  int setAside = 0, readSilently = 0;
  for (std::size_t at = 0; at < original.size(); ++at) {
    std::vector<std::string> variants = {original.substr(0, at)};
    for (char c : replacements)
      if (original[at] != c) variants.push_back(original.substr(0, at) + c + original.substr(at + 1));
    for (const std::string& damaged : variants) {
      fixture::TempDir dir;
      writeFile(ProgressFile, damaged);
      Progress progress;
      const ProgressNotice notice = loadProgress(progress);
      const std::string where = "byte " + std::to_string(at) + " of " + std::to_string(damaged.size());
      if (damaged.rfind(OldProgressHeader, 0) == 0) {
        // The header now says version 1: no lesson here holds its words, so the file is kept
        // as it is under the old form's name.
        ASSERT_TRUE(notice.empty()) << where;
        ASSERT_EQ(readFile(OldFormFile), damaged) << where;
        ASSERT_EQ(readFile(ProgressFile), formatProgress({})) << where;
        continue;
      }
      if (notice.empty()) {
        ++readSilently;
        std::vector<std::string> written = linesOf(formatProgress(progress.records)), read = linesOf(damaged);
        std::sort(written.begin(), written.end());
        std::sort(read.begin(), read.end());
        ASSERT_EQ(written, read) << where;
        ASSERT_EQ(readFile(ProgressFile), damaged) << where;
        continue;
      }
      ++setAside;
      ASSERT_EQ(readFile(SetAsideFile), damaged) << where;
      // What could be read is on disk again at once, before any answer.
      if (progress.records.empty())
        ASSERT_FALSE(core::fileExists(ProgressFile)) << where;
      else
        ASSERT_EQ(readFile(ProgressFile), formatProgress(progress.records)) << where;
      // Kept: every record line that stands whole in the damaged file, and nothing else.
      const std::vector<std::string> damagedLines = linesOf(damaged);
      for (const auto& [key, record] : progress.records)
        ASSERT_NE(std::find(damagedLines.begin() + 1, damagedLines.end(), formatRecord(key, record)),
                  damagedLines.end())
            << where;
      for (std::size_t i = 1; i < originalLines.size(); ++i) {
        // A line stands whole when the damage lies outside it and the line ends on both sides
        // of it: a damaged line end joins two lines.
        const std::size_t begins = original.find(originalLines[i] + "\r\n");
        const std::size_t ends = begins + originalLines[i].size() + 2;
        const bool untouched = damaged.size() == original.size() ? at + 2 < begins || at >= ends : at >= ends;
        if (!untouched) continue;
        ASSERT_TRUE(std::any_of(progress.records.begin(), progress.records.end(),
                                [&](const auto& r) { return formatRecord(r.first, r.second) == originalLines[i]; }))
            << where << ": lost line " << i;
      }
      // The save after it, once per position (each save waits for the disk).
      if (damaged.size() == original.size()) continue;
      recordAnswer(progress, {"\xA1", "Neu"}, Outcome::Right, Monday);
      ASSERT_TRUE(saveProgress(progress).wrote) << where;
      const ParsedProgress saved = parseProgress(readFile(ProgressFile));
      ASSERT_EQ(saved.firstBad, 0) << where;
      ASSERT_EQ(saved.records, progress.records) << where;
    }
  }
  // Both ways out were taken: some damage leaves a file of the writer's form (a digit of a
  // count changed), most does not.
  EXPECT_GT(readSilently, 0);
  EXPECT_GT(setAside, readSilently);
}

// Killed while saving, at any moment: the file is afterwards one that was saved, whole.
TEST(ProgressKilledWhileSaving, LeavesAWholeFile) {
  fixture::TempDir dir;
  std::mt19937 random(2026);
  for (int round = 0; round < 30; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Progress progress;
      loadProgress(progress);
      for (int n = 0;; ++n) {
        recordAnswer(progress, {"\xA1", "Wort " + std::to_string(n % 200)}, Outcome::Right, Monday);
        saveProgress(progress);
      }
    }
    ::usleep(std::uniform_int_distribution<int>(500, 20000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
    if (!core::fileExists(ProgressFile)) continue;  // killed before its first save
    Progress next;
    ASSERT_TRUE(loadProgress(next).empty()) << "round " << round;
    ASSERT_FALSE(next.records.empty());
  }
  EXPECT_TRUE(core::fileExists(ProgressFile));
}

// Two sessions answering and saving at the same time, over and over: the file is never torn,
// and in the end it holds every answer of both.
TEST(ProgressTwoSessionsAtOnce, KeepBothSessionsAnswers) {
  fixture::TempDir dir;
  constexpr int Rounds = 40, Words = 6;
  pid_t children[2];
  for (int s = 0; s < 2; ++s) {
    children[s] = ::fork();
    ASSERT_GE(children[s], 0);
    if (children[s] == 0) {
      Progress progress;
      loadProgress(progress);
      for (int round = 0; round < Rounds; ++round) {
        for (int w = 0; w < Words; ++w)
          recordAnswer(progress, {"Session " + std::to_string(s), "Wort " + std::to_string(w)}, Outcome::Right,
                       Monday + round);
        const SaveResult saved = saveProgress(progress);
        if (!saved.wrote || !saved.notice.empty()) ::_exit(1);
        // Every file this session sees is whole.
        if (parseProgress(readFile(ProgressFile)).firstBad != 0) ::_exit(2);
      }
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  const ParsedProgress saved = parseProgress(readFile(ProgressFile));
  EXPECT_EQ(saved.firstBad, 0);
  ASSERT_EQ(saved.records.size(), 2u * Words);
  for (const auto& [key, record] : saved.records) EXPECT_EQ(record.right, Rounds) << key.thai << " " << key.german;
}

}  // namespace
}  // namespace progress
