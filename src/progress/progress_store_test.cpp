#include "progress/progress_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "core/files.h"
#include "testing/file_writer.h"
#include "testing/temp_dir.h"

namespace progress {
namespace {

using fixture::readFile;
using fixture::writeFile;

using Trouble = ProgressNotice::Trouble;
using Fate = ProgressNotice::Fate;

const Day Monday = 20811;
const ProgressNotice Nothing;

// A notice as the store should give it.
ProgressNotice notice(Trouble trouble, Fate fate, int line = 0, const std::string& setAsideAs = "") {
  ProgressNotice n;
  n.trouble = trouble;
  n.fate = fate;
  n.line = line;
  n.partial = trouble == Trouble::Damaged;  // some of a damaged file's entries can be read
  n.setAsideAs = setAsideAs;
  return n;
}
const EntryKey Mother{"\xA1\xA1", "Mutter"}, Father{"\xA2\xA2", "Vater"}, Water{"\xA3\xA3", "Wasser"};

TEST(ProgressStore, NoFileIsNoProgressAndNothingIsWrittenUntilAnAnswer) {
  fixture::TempDir dir;
  Progress progress;
  EXPECT_EQ(loadProgress(progress), Nothing);
  EXPECT_TRUE(progress.records.empty());
  EXPECT_TRUE(progress.kept);
  EXPECT_FALSE(saveProgress(progress).wrote);
  EXPECT_FALSE(core::fileExists(ProgressFile));
}

TEST(ProgressStore, WhatIsSavedIsWhatTheNextStartReads) {
  fixture::TempDir dir;
  Progress progress;
  loadProgress(progress);
  recordAnswer(progress, Mother, Outcome::Right, Monday);
  recordAnswer(progress, Father, Outcome::Wrong, Monday);
  recordAnswer(progress, Father, Outcome::Right, Monday);
  const SaveResult saved = saveProgress(progress);
  EXPECT_TRUE(saved.wrote);
  EXPECT_EQ(saved.notice, Nothing);
  const std::string bytes = readFile(ProgressFile);
  EXPECT_EQ(saved.bytes, bytes.size());
  EXPECT_EQ(bytes,
            "Vocarro progress 2\r\n"
            "2\t2026-12-27\t1\t0\t\xA1\xA1\tMutter\r\n"
            "1\t2026-12-25\t1\t1\t\xA2\xA2\tVater\r\n"
            "answers\t2026-12-24\t2\t1\r\n");
  EXPECT_TRUE(progress.unsaved.empty());
  EXPECT_FALSE(saveProgress(progress).wrote) << "nothing new to save";

  Progress next;
  EXPECT_EQ(loadProgress(next), Nothing);
  EXPECT_EQ(next.records, progress.records);
}

TEST(ProgressStore, ADamagedFileIsSetAsideUnderAFreeNameAndItsWholeLinesKept) {
  fixture::TempDir dir;
  const std::string damaged = "Vocarro progress 2\r\n2\t2026-12-27\t1\t0\t\xA3\xA3\tWasser\r\n2\t2026-1";
  writeFile(SetAsideFile, "set aside before");
  writeFile(ProgressFile, damaged);
  Progress progress;
  EXPECT_EQ(loadProgress(progress), notice(Trouble::Damaged, Fate::SetAside, 3, "PROGRESS.BAD.2"));
  EXPECT_EQ(readFile("PROGRESS.BAD.2"), damaged);
  EXPECT_EQ(readFile(SetAsideFile), "set aside before");
  // The entries that could be read are on disk again at once, kept even if nothing is answered.
  EXPECT_EQ(readFile(ProgressFile), formatProgress(progress.records));
  ASSERT_EQ(progress.records.size(), 1u);
  EXPECT_EQ(progress.records.at(Water), (EntryRecord{2, Monday + 3, 1, 0}));
  EXPECT_TRUE(progress.kept);

  // The next save writes a whole file of what was kept and what was answered since.
  recordAnswer(progress, Mother, Outcome::Wrong, Monday);
  EXPECT_TRUE(saveProgress(progress).wrote);
  const ParsedProgress now = parseProgress(readFile(ProgressFile));
  EXPECT_EQ(now.firstBad, 0);
  EXPECT_EQ(now.records, progress.records);
  EXPECT_EQ(now.records.size(), 2u);
}

// As a text editor leaves the file after a learner mended it: line feeds alone, and one line
// mistyped. Only that line is set aside; the others are read and written back whole.
TEST(ProgressStore, AFileRewrittenByAnEditorLosesOnlyTheLineThatCannotBeRead) {
  fixture::TempDir dir;
  Progress progress;
  loadProgress(progress);
  recordAnswer(progress, Mother, Outcome::Right, Monday);
  recordAnswer(progress, Father, Outcome::Wrong, Monday);
  recordAnswer(progress, Water, Outcome::Right, Monday);
  ASSERT_TRUE(saveProgress(progress).wrote);
  std::string edited;
  for (const char c : readFile(ProgressFile))
    if (c != '\r') edited += c;
  // The learner moves Father up to box 3 by hand and writes the date with a slash.
  const std::string fatherLine = "1\t2026-12-25\t0\t1\t\xA2\xA2\tVater\n";
  ASSERT_NE(edited.find(fatherLine), std::string::npos);
  const std::string mistyped = "3\t2026/12/30\t0\t1\t\xA2\xA2\tVater\n";
  edited.replace(edited.find(fatherLine), fatherLine.size(), mistyped);
  writeFile(ProgressFile, edited);

  Progress next;
  EXPECT_EQ(loadProgress(next), notice(Trouble::Damaged, Fate::SetAside, 3, SetAsideFile));
  EXPECT_EQ(readFile(SetAsideFile), edited);
  const Records kept = {{Mother, progress.records.at(Mother)}, {Water, progress.records.at(Water)}};
  EXPECT_EQ(next.records, kept);
  EXPECT_EQ(readFile(ProgressFile), formatProgress(kept, {}, progress.days)) << "the day's answers are kept too";
  Progress third;
  EXPECT_EQ(loadProgress(third), Nothing) << "what was kept is a whole file";
  EXPECT_EQ(third.records, kept);
}

// A file of the first version names words by lesson title and Thai script: at the first
// start it is moved to the words of the lessons at hand, and kept as it was beside.
TEST(ProgressStore, AVersionOneFileIsMovedToTheWordsAndKept) {
  fixture::TempDir dir;
  const std::string old =
      "Vocarro progress 1\r\n"
      "2\t2026-12-27\t1\t0\tW\xF6rter: Familie\t\xA1\xA1\r\n"
      "1\t2026-12-25\t0\t1\tAlte Lektion\t\xA4\xA4\r\n";
  writeFile(ProgressFile, old);
  writeFile(OldFormFile, "an earlier one");
  int asked = 0;
  Progress progress;
  progress.placeOldKeys = [&asked] {
    ++asked;
    return OldKeyPlaces{{{"W\xF6rter: Familie", "\xA1\xA1"}, {Mother}}};
  };
  EXPECT_EQ(loadProgress(progress), Nothing);
  EXPECT_EQ(asked, 1);
  const Records moved = {{Mother, {2, Monday + 3, 1, 0}}};
  EXPECT_EQ(progress.records, moved);
  EXPECT_EQ(readFile(ProgressFile), formatProgress(moved));
  EXPECT_EQ(readFile(OldFormFile + ".2"), old) << "the record of the lesson not at hand is not lost";
  EXPECT_EQ(readFile(OldFormFile), "an earlier one");

  Progress next;
  next.placeOldKeys = progress.placeOldKeys;
  EXPECT_EQ(loadProgress(next), Nothing);
  EXPECT_EQ(asked, 1) << "a file of version 2 needs no lessons";
  EXPECT_EQ(next.records, moved);
}

TEST(ProgressStore, AFolderThatCannotBeWrittenKeepsProgressForTheSession) {
  fixture::TempDir dir;
  const std::string damaged = "not progress\r\n";
  writeFile(ProgressFile, damaged);
  Progress progress;
  progress.kept = false;  // as the start-up finds the folder
  EXPECT_EQ(loadProgress(progress), notice(Trouble::Damaged, Fate::LeftAlone, 1));
  recordAnswer(progress, Mother, Outcome::Right, Monday);
  EXPECT_EQ(progress.records.size(), 1u);
  EXPECT_FALSE(saveProgress(progress).wrote);
  EXPECT_EQ(readFile(ProgressFile), damaged);
  EXPECT_FALSE(core::fileExists(SetAsideFile));
}

// Something that cannot be a progress file of Vocarro's, by its size or its kind, is set
// aside as a damaged file is, never read or written through, and saving works again.
TEST(ProgressStore, SomethingTooLargeOrNoRegularFileIsSetAside) {
  const struct {
    const char* what;
    void (*make)();
    Trouble says;
  } cases[] = {
      {"a folder", [] { std::filesystem::create_directory(ProgressFile); }, Trouble::NotAFile},
      {"a pipe", [] { ASSERT_EQ(::mkfifo(ProgressFile.c_str(), 0644), 0); }, Trouble::NotAFile},
      {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", ProgressFile); }, Trouble::NotAFile},
      {"a sparse file one byte over the limit",
       [] {
         writeFile(ProgressFile, std::string(ProgressHeader) + "\r\n");
         std::filesystem::resize_file(ProgressFile, MaxProgressBytes + 1);
       },
       Trouble::TooLarge},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    c.make();
    Progress progress;
    EXPECT_EQ(loadProgress(progress), notice(c.says, Fate::SetAside, 0, SetAsideFile))
        << c.what;
    EXPECT_TRUE(progress.kept) << c.what;
    EXPECT_TRUE(progress.records.empty()) << c.what;
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::symlink_status(SetAsideFile, ec).type() != std::filesystem::file_type::not_found)
        << c.what;
    recordAnswer(progress, Mother, Outcome::Right, Monday);
    ASSERT_TRUE(saveProgress(progress).wrote) << c.what;
    EXPECT_EQ(parseProgress(readFile(ProgressFile)).records.size(), 1u) << c.what;
  }
}

TEST(ProgressStore, NoRegularFileInAFolderThatCannotBeWrittenIsLeftAlone) {
  fixture::TempDir dir;
  std::filesystem::create_directory(ProgressFile);
  Progress progress;
  progress.kept = false;
  EXPECT_EQ(loadProgress(progress), notice(Trouble::NotAFile, Fate::LeftAlone));
  recordAnswer(progress, Mother, Outcome::Right, Monday);
  EXPECT_FALSE(saveProgress(progress).wrote);
  EXPECT_TRUE(std::filesystem::is_directory(ProgressFile));
  EXPECT_FALSE(std::filesystem::exists(SetAsideFile));
}

// A file that cannot be read at all (here a link to itself), or a damaged one that cannot be
// set aside (every set-aside name taken), is left exactly as it is, and progress lives for
// this session only; the notice says which, with the system's reason.
TEST(ProgressStore, AFileThatCannotBeReadOrSetAsideIsLeftAlone) {
  {
    fixture::TempDir dir;
    std::filesystem::create_symlink(ProgressFile, ProgressFile);
    Progress progress;
    ProgressNotice unreadable;
    unreadable.trouble = Trouble::Unreadable;
    unreadable.error = ELOOP;
    EXPECT_EQ(loadProgress(progress), unreadable);
    EXPECT_FALSE(progress.kept);
    recordAnswer(progress, Mother, Outcome::Right, Monday);
    EXPECT_FALSE(saveProgress(progress).wrote);
    EXPECT_TRUE(std::filesystem::is_symlink(ProgressFile));
  }
  fixture::TempDir dir;
  const std::string damaged = "Vocarro progress 2\r\n2\t2026-12-27\t1\t0\t\xA3\xA3\tWasser\r\nbroken\r\n";
  writeFile(ProgressFile, damaged);
  writeFile(SetAsideFile, "");
  for (int n = 2; n < 1000; ++n) writeFile(SetAsideFile + "." + std::to_string(n), "");
  Progress progress;
  ProgressNotice stuck = notice(Trouble::Damaged, Fate::NotSetAside, 3);
  stuck.error = EEXIST;
  EXPECT_EQ(loadProgress(progress), stuck);
  EXPECT_FALSE(progress.kept);
  EXPECT_EQ(progress.records.size(), 1u) << "what could be read is used";
  recordAnswer(progress, Mother, Outcome::Right, Monday);
  EXPECT_FALSE(saveProgress(progress).wrote);
  EXPECT_EQ(readFile(ProgressFile), damaged);
}

// Two sessions on one folder, one after the other: each save keeps what the other saved,
// and an entry both answered counts the answers of both, the later save's last.
TEST(ProgressStore, TwoSessionsKeepEachOthersAnswers) {
  fixture::TempDir dir;
  Progress first, second;
  loadProgress(first);
  loadProgress(second);
  recordAnswer(first, Mother, Outcome::Right, Monday);
  recordAnswer(first, Water, Outcome::Right, Monday);
  recordAnswer(second, Father, Outcome::Wrong, Monday);
  recordAnswer(second, Water, Outcome::Wrong, Monday);
  ASSERT_TRUE(saveProgress(first).wrote);
  ASSERT_TRUE(saveProgress(second).wrote);
  const Records expected = {{Mother, {2, Monday + 3, 1, 0}},
                            {Father, {1, Monday + 1, 0, 1}},
                            {Water, {1, Monday + 1, 1, 1}}};
  EXPECT_EQ(parseProgress(readFile(ProgressFile)).records, expected);
  EXPECT_EQ(second.records, expected) << "the second session now knows the first one's answers";
  recordAnswer(first, Mother, Outcome::Wrong, Monday + 1);
  ASSERT_TRUE(saveProgress(first).wrote);
  EXPECT_EQ(parseProgress(readFile(ProgressFile)).records.at(Father), (EntryRecord{1, Monday + 1, 0, 1}));
  EXPECT_EQ(parseProgress(readFile(ProgressFile)).records.at(Mother), (EntryRecord{1, Monday + 2, 1, 1}));
  // Each session's answers count for their days, whichever saved first.
  EXPECT_EQ(parseProgress(readFile(ProgressFile)).days, (AnswerDays{{Monday, {2, 2}}, {Monday + 1, {0, 1}}}));
  ASSERT_TRUE(saveProgress(second).wrote || second.unsaved.empty());
  recordAnswer(second, Father, Outcome::Right, Monday + 1);
  ASSERT_TRUE(saveProgress(second).wrote);
  EXPECT_EQ(parseProgress(readFile(ProgressFile)).days, (AnswerDays{{Monday, {2, 2}}, {Monday + 1, {1, 1}}}));
  Progress third;
  loadProgress(third);
  EXPECT_EQ(third.days, (AnswerDays{{Monday, {2, 2}}, {Monday + 1, {1, 1}}}));
}

// Tone answers are counts: each session's are added to what the file holds, so two sessions
// on one folder lose none, and a file set aside keeps what could be read of them.
TEST(ProgressStore, ToneCountsOfTwoSessionsAddUp) {
  fixture::TempDir dir;
  writeFile(ProgressFile, "Vocarro progress 2\r\ntones\thigh\t0\t0\t0\t4\t1\r\n");
  Progress first, second;
  loadProgress(first);
  loadProgress(second);
  EXPECT_EQ(first.tones[3], (std::array<int, 5>{0, 0, 0, 4, 1}));
  recordToneAnswer(first, 3, 4);
  recordToneAnswer(first, 0, 0);
  recordToneAnswer(second, 3, 4);
  recordToneAnswer(second, 9, 0);  // no such tone: nothing
  ASSERT_TRUE(saveProgress(first).wrote);
  ASSERT_TRUE(saveProgress(second).wrote);
  const ParsedProgress now = parseProgress(readFile(ProgressFile));
  EXPECT_EQ(now.tones[3], (std::array<int, 5>{0, 0, 0, 4, 3}));
  EXPECT_EQ(now.tones[0], (std::array<int, 5>{1, 0, 0, 0, 0}));
  EXPECT_EQ(second.tones, now.tones) << "the second session now knows the first one's answers";
  EXPECT_FALSE(saveProgress(second).wrote) << "nothing new to save";

  // A damaged count line: set aside with the file, the rest kept, the next save whole.
  writeFile(ProgressFile, "Vocarro progress 2\r\n2\t2026-12-27\t1\t0\t\xA3\xA3\tEssen\r\n"
                          "tones\thigh\t0\t0\t0\t4\tx\r\ntones\tlow\t0\t6\t0\t0\t0\r\n");
  Progress third;
  EXPECT_EQ(loadProgress(third).line, 3);
  EXPECT_TRUE(core::fileExists(SetAsideFile));
  EXPECT_EQ(third.records.size(), 1u);
  EXPECT_EQ(third.tones[1], (std::array<int, 5>{0, 6, 0, 0, 0}));
  EXPECT_EQ(third.tones[3], (std::array<int, 5>{}));
  recordToneAnswer(third, 1, 2);
  ASSERT_TRUE(saveProgress(third).wrote);
  const ParsedProgress mended = parseProgress(readFile(ProgressFile));
  EXPECT_EQ(mended.firstBad, 0);
  EXPECT_EQ(mended.tones[1], (std::array<int, 5>{0, 6, 1, 0, 0}));
  EXPECT_EQ(mended.records.size(), 1u);
}

// What was said is counted as what was heard is: two sessions add up, a file of the form
// before anything was said reads as nothing said, and its heard counts stay.
TEST(ProgressStore, SaidCountsOfTwoSessionsAddUpBesideTheHeardOnes) {
  fixture::TempDir dir;
  writeFile(ProgressFile, "Vocarro progress 2\r\ntones\tfalling\t0\t0\t3\t0\t1\r\n");
  Progress first, second;
  loadProgress(first);
  loadProgress(second);
  EXPECT_EQ(first.said, ToneCounts{});
  recordToneSaid(first, 2, 4);   // falling said, rising heard in the voice
  recordToneSaid(first, 2, 2);
  recordToneSaid(second, 2, 2);
  recordToneSaid(second, 2, -1);  // too little voice to tell: nothing
  recordToneSaid(second, 5, 0);   // no such tone: nothing
  ASSERT_TRUE(saveProgress(first).wrote);
  ASSERT_TRUE(saveProgress(second).wrote);
  const std::string bytes = readFile(ProgressFile);
  EXPECT_NE(bytes.find("tones\tfalling\t0\t0\t3\t0\t1\tsaid\t0\t0\t2\t0\t1\r\n"), std::string::npos) << bytes;
  const ParsedProgress now = parseProgress(bytes);
  EXPECT_EQ(now.tones[2], (std::array<int, 5>{0, 0, 3, 0, 1})) << "the heard counts stay as they were";
  EXPECT_EQ(second.said, now.said);
  EXPECT_FALSE(saveProgress(second).wrote) << "nothing new to save";

  // Set aside for damage elsewhere: the said counts that could be read are kept.
  writeFile(ProgressFile, "Vocarro progress 2\r\nbroken\r\ntones\thigh\t0\t0\t0\t0\t0\tsaid\t0\t0\t0\t5\t0\r\n");
  Progress third;
  EXPECT_EQ(loadProgress(third).line, 2);
  EXPECT_EQ(third.said[3], (std::array<int, 5>{0, 0, 0, 5, 0}));
  EXPECT_EQ(parseProgress(readFile(ProgressFile)).said[3], (std::array<int, 5>{0, 0, 0, 5, 0}))
      << "written anew at once";
}

// Sessions answering the same entries, saving in turn: every answer given is counted once,
// and box and due date are those of all answers taken in the order they were saved.
TEST(ProgressStore, AnswersToTheSameEntriesFromThreeSessionsAllCount) {
  fixture::TempDir dir;
  std::array<Progress, 3> sessions;
  for (Progress& s : sessions) loadProgress(s);
  int right = 0, wrong = 0;
  std::vector<Answer> history;  // of Mother, as saved
  for (int round = 0; round < 4; ++round) {
    for (std::size_t k = 0; k < sessions.size(); ++k) {
      const Outcome o = (round + k) % 3 == 0 ? Outcome::Wrong : Outcome::Right;
      const Day day = Monday + round * 10;
      recordAnswer(sessions[k], Mother, o, day);
      recordAnswer(sessions[k], Father, Outcome::Right, day);
      (o == Outcome::Right ? right : wrong) += 1;
      ++right;
      // The first session saves after each answer, the others every second round.
      if (k == 0 || round % 2 == 1) {
        for (const Answer& a : sessions[k].unsaved[Mother]) history.push_back(a);
        ASSERT_TRUE(saveProgress(sessions[k]).wrote);
      }
    }
  }
  const Records saved = parseProgress(readFile(ProgressFile)).records;
  std::optional<EntryRecord> replayed;
  for (const Answer& a : history) replayed = afterAnswer(replayed, a.outcome, a.day);
  EXPECT_EQ(saved.at(Mother), *replayed);
  EXPECT_EQ(saved.at(Mother).right + saved.at(Mother).wrong + saved.at(Father).right, right + wrong);
  EXPECT_EQ(saved.at(Father).right, 12);
  EXPECT_EQ(saved.at(Mother).wrong, wrong);
}

// A write that fails (here as a file too large for its disk) leaves the saved file as it was,
// is told once, and the answers are saved by the next save that succeeds.
TEST(ProgressStore, AFailedSaveIsToldOnceAndTriedAgain) {
  fixture::TempDir dir;
  Progress progress;
  loadProgress(progress);
  recordAnswer(progress, Mother, Outcome::Right, Monday);
  ASSERT_TRUE(saveProgress(progress).wrote);
  const std::string before = readFile(ProgressFile);

  fixture::FailingWriter tooLarge(30, EFBIG);
  recordAnswer(progress, Father, Outcome::Right, Monday);
  const SaveResult failed = saveProgress(progress, tooLarge), again = saveProgress(progress, tooLarge);

  EXPECT_FALSE(failed.wrote);
  ProgressNotice toldOf;
  toldOf.writeError = EFBIG;
  EXPECT_EQ(failed.notice, toldOf);
  EXPECT_FALSE(again.wrote);
  EXPECT_EQ(again.notice, Nothing);
  EXPECT_EQ(readFile(ProgressFile), before);
  ASSERT_TRUE(saveProgress(progress).wrote);
  EXPECT_EQ(parseProgress(readFile(ProgressFile)).records.size(), 2u);
}

// Records an import brings: added for the words without one, under the lock a save takes, and
// kept by a session that was running all along and saves later.
TEST(ProgressStore, AddedRecordsJoinTheFileAndASessionsLaterSaveKeepsThem) {
  fixture::TempDir dir;
  Progress progress;
  loadProgress(progress);
  recordAnswer(progress, Mother, Outcome::Right, Monday);
  ASSERT_TRUE(saveProgress(progress).wrote);

  const EntryRecord imported{3, Monday + 7, 4, 1};
  const AddedRecords added = addRecords(".", {{Mother, EntryRecord{5, Monday + 60, 9, 0}}, {Water, imported}});
  EXPECT_EQ(added.problem, "");
  EXPECT_EQ(added.added, 1);
  EXPECT_EQ(added.kept, 1);
  recordAnswer(progress, Father, Outcome::Wrong, Monday);
  ASSERT_TRUE(saveProgress(progress).wrote);
  const Records saved = parseProgress(readFile(ProgressFile)).records;
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved.at(Water), imported);
  EXPECT_EQ(saved.at(Mother), (EntryRecord{2, Monday + 3, 1, 0}));  // the learner's own, not the import's

  // Nothing new: the file is not written at all.
  const std::string before = readFile(ProgressFile);
  fixture::FailingWriter never(0, EIO);
  EXPECT_EQ(addRecords(".", {{Water, EntryRecord{}}}, never).kept, 1);
  // A failed write leaves the file as it was and says why.
  const AddedRecords failed = addRecords(".", {{EntryKey{"\xA4", "Haus"}, imported}}, never);
  EXPECT_EQ(failed.added, 0);
  EXPECT_EQ(failed.problem, "./PROGRESS.TXT: cannot write: Input/output error");
  EXPECT_EQ(readFile(ProgressFile), before);
}

TEST(ProgressStore, AddedRecordsWaitForASaveHoldingTheLock) {
  fixture::TempDir dir;
  std::filesystem::create_directory("folder");
  const int held = ::open("folder", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::atomic<bool> done = false;
  std::thread import([&done] {
    addRecords("folder", {{Water, EntryRecord{2, Monday, 1, 0}}});
    done = true;
  });
  // While the lock is held nothing is written (a slow machine can only make this pass).
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(done);
  EXPECT_FALSE(core::fileExists("folder/" + ProgressFile));
  ::close(held);
  import.join();
  EXPECT_EQ(parseProgress(readFile("folder/" + ProgressFile)).records.at(Water), (EntryRecord{2, Monday, 1, 0}));
}

}  // namespace

// What a failed comparison shows.
void PrintTo(const ProgressNotice& n, std::ostream* os) {
  *os << "{trouble " << static_cast<int>(n.trouble) << ", fate " << static_cast<int>(n.fate) << ", file " << n.file
      << ", line " << n.line << ", partial " << n.partial << ", set aside as \"" << n.setAsideAs << "\", error "
      << n.error << ", write error " << n.writeError << "}";
}

}  // namespace progress
