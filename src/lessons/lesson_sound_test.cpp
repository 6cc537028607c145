#include "lessons/lesson_sound.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "core/files.h"
#include "lessonfile/generation.h"
#include "progress/progress_store.h"
#include "testing/hostile_files.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "texts/interface_texts.h"
#include "ui/headless/headless_services.h"

namespace lessons {
namespace {

using fixture::readFile;
using fixture::writeFile;

// Keeps what each played file held when it was handed over, and which temp files existed.
struct RecordingSound : sound::SoundOutput {
  std::vector<std::string> names, bytes;
  void playFile(const std::string& file) override {
    names.push_back(file);
    bytes.push_back(readFile(file));
  }
};

struct Sound : ::testing::Test {
  fixture::TempDir dir;
  ui::HeadlessServices services{640, 480};
  RecordingSound sound;
  program::Program p{services, sound, 7};
  void lessonFiles(const std::string& stem, const std::string& index, const std::string& archive) {
    p.LessonStem = stem;
    writeFile(stem + ".INX", index);
    writeFile(stem + ".SND", archive);
    loadSoundIndex(p);
  }
  static bool noTempFiles() {
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().rfind("TEMP", 0) == 0) return false;
    return true;
  }
};

// An index or archive that is no regular file, or far larger than its format allows, counts
// as missing: the lesson is as silent as without it, at once and without taking memory.
TEST_F(Sound, HostileIndexOrArchiveIsAsIfMissing) {
  using namespace fixture;
  const std::string clip = "RIFF" + std::string(40, 'c');
  const struct {
    const char* what;
    const char* file;  // the file that is hostile
    void (*make)(const std::string&);
  } cases[] = {
      {"index a FIFO", "001.INX", makeFifo},
      {"index a link to /dev/zero", "001.INX", linkToZeros},
      {"index a sparse GiB", "001.INX", [](const std::string& n) { makeSparse(n, std::int64_t{1} << 30); }},
      {"archive a FIFO", "001.SND", makeFifo},
      {"archive a link to /dev/zero", "001.SND", linkToZeros},
  };
  for (const auto& c : cases) {
    const auto heard = [&] {
      return boundedRun([&] {
        p.LessonStem = "001";
        loadSoundIndex(p);
        playClip(p, 1);
        std::string result = std::to_string(p.ClipLengthTable[1]) + " bytes in the table;";
        for (const std::string& b : sound.bytes) result += " played " + std::to_string(b.size()) + " bytes";
        return result + (noTempFiles() ? "" : "; a temp file is left");
      });
    };
    // The hostile file of the case before is removed first: writing into a FIFO would wait.
    std::remove("001.INX");
    std::remove("001.SND");
    writeFile("001.INX", "4\n" + std::to_string(clip.size()) + "\n");
    writeFile("001.SND", "head" + clip);
    std::remove(c.file);
    const std::string missing = heard();
    c.make(c.file);
    EXPECT_EQ(heard(), missing) << c.what;
  }
}

// Clips longer than the 32,767 bytes of the format are copied whole up to a cap; an index
// line beyond it plays an empty file, as a clip outside the archive does, instead of copying
// gigabytes.
TEST_F(Sound, ClipLengthsAreBounded) {
  using namespace fixture;
  const struct {
    std::int64_t length;
    std::int64_t played;
  } cases[] = {{40000, 40000}, {MaxClipBytes, MaxClipBytes}, {MaxClipBytes + 1, 0}, {1500000000, 0}};
  for (const auto& c : cases) {
    writeFile("001.INX", std::to_string(c.length) + "\n");
    makeSparse("001.SND", c.length, "RIFF");
    sound.names.clear();
    sound.bytes.clear();
    const std::string result = boundedRun([&] {
      p.LessonStem = "001";
      loadSoundIndex(p);
      playClip(p, 0);
      return sound.names.size() == 1 ? std::to_string(sound.bytes[0].size()) : "no play";
    });
    EXPECT_EQ(result, std::to_string(c.played)) << c.length;
  }
}

TEST_F(Sound, ANewIndexStartsFromEmptyTables) {
  lessonFiles("001", "10\n20\n30\n40\n", "");
  lessonFiles("002", "5\n", "");
  EXPECT_EQ(p.ClipLengthTable[0], 5);
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(p.ClipLengthTable[k], 0) << k;
    EXPECT_EQ(p.ClipOffsetTable[k], 0) << k;
  }
  // A missing index leaves the lesson silent, not the old lesson's tables.
  p.LessonStem = "003";
  loadSoundIndex(p);
  EXPECT_EQ(p.ClipLengthTable[0], 0);
}

TEST_F(Sound, ClipsAreCopiedToTheTempFileAndRemovedAfterwards) {
  lessonFiles("005", "3\n4\n0\n2\n", "abcDEFGhi");
  fixture::CollectedTrace trace;
  services.setTrace(&trace);
  for (int k : {1, 0, 2, 3}) playClip(p, k);
  EXPECT_EQ(sound.bytes, (std::vector<std::string>{"DEFG", "abc", "", "hi"}));
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"play 1 \"TEMP1.WAV\" 4", "play 0 \"TEMP2.WAV\" 3",
                                                   "play 2 \"TEMP3.WAV\" 0", "play 3 \"TEMP4.WAV\" 2"}));
  EXPECT_TRUE(noTempFiles());
}

TEST_F(Sound, TheTempNamesRunFromOneToNineteen) {
  lessonFiles("001", "1\n", "x");
  for (int i = 0; i < 40; ++i) playClip(p, 0);
  ASSERT_EQ(sound.names.size(), 40u);
  EXPECT_EQ(sound.names[0], "TEMP1.WAV");
  EXPECT_EQ(sound.names[18], "TEMP19.WAV");
  EXPECT_EQ(sound.names[19], "TEMP1.WAV");
  EXPECT_EQ(sound.names[39], "TEMP2.WAV");
  EXPECT_EQ(p.TempClipCounter, 2);
  EXPECT_TRUE(noTempFiles());
}

TEST_F(Sound, AClipBeyondTheArchiveEndPlaysAnEmptyFile) {
  const struct {
    const char* what;
    std::string index, archive;
    int clip;
    std::string heard;
  } cases[] = {
      {"archive one byte short", "3\n4\n", "abcDEF", 1, ""},
      {"archive exactly long enough", "3\n4\n", "abcDEFG", 1, "DEFG"},
      {"negative length", "3\n-2\n", "abcDEFG", 1, ""},
      {"offset at the 32-bit limit", "2147483647\n5\n", "abcDEFG", 1, ""},
      {"clip the index lacks", "3\n", "abcDEFG", 5, ""},
  };
  for (const auto& c : cases) {
    sound.bytes.clear();
    lessonFiles("001", c.index, c.archive);
    playClip(p, c.clip);
    ASSERT_EQ(sound.bytes.size(), 1u) << c.what;
    EXPECT_EQ(sound.bytes[0], c.heard) << c.what;
  }
  EXPECT_TRUE(noTempFiles());
}

TEST_F(Sound, LongClipsAreCopiedWholeInChunks) {
  std::string archive;
  for (int i = 0; i < 100000; ++i) archive += static_cast<char>(i * 7 % 251);
  lessonFiles("001", "10\n70000\n", archive);
  playClip(p, 1);
  ASSERT_EQ(sound.bytes.size(), 1u);
  EXPECT_EQ(sound.bytes[0], archive.substr(10, 70000));
}

TEST_F(Sound, NothingPlaysWithoutALessonOrOutsideTheTables) {
  lessonFiles("001", "1\n", "x");
  playClip(p, -1);
  playClip(p, 257);
  playClip(p, 32767);
  std::remove("001.SND");
  playClip(p, 0);
  EXPECT_TRUE(sound.names.empty());
  EXPECT_TRUE(noTempFiles());
}

TEST_F(Sound, TheDictionaryWithoutALessonReadsAndPlaysNothing) {
  for (const char* stem : {"000", ""}) {
    lessonFiles("000", "1\n2\n", "xyz");
    p.CommandWord = program::CmdDictionary;
    p.LessonStem = stem;
    writeFile(std::string(stem) + ".INX", "9\n9\n");
    loadSoundIndex(p);
    EXPECT_EQ(p.ClipLengthTable[0], 1) << stem;
    playClip(p, 1);
    EXPECT_TRUE(sound.names.empty()) << stem;
    EXPECT_TRUE(noTempFiles()) << stem;
    p.CommandWord = "";
  }
  // With a lesson found, the dictionary speaks.
  p.CommandWord = program::CmdDictionary;
  lessonFiles("004", "1\n2\n", "xyz");
  playClip(p, 1);
  EXPECT_EQ(sound.bytes, std::vector<std::string>{"yz"});
}

// A lesson file marked by a replacement plays only an archive with the same mark: one cut
// short between the files leaves the lesson silent, never with another lesson's clips.
TEST_F(Sound, AMarkedLessonPlaysOnlyItsOwnArchive) {
  const std::string mark = generationTrailer(0x1234), other = generationTrailer(0x5678);
  const struct {
    const char* what;
    std::string datTail, sndTail;
    bool heard;
  } cases[] = {
      {"no mark at all, as every lesson built afresh", "", "", true},
      {"the same mark", mark, mark, true},
      {"the archive not yet replaced", mark, "", false},
      {"the archive of another replacement", mark, other, false},
      {"a mark on the archive alone", "", mark, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("001.DAT", std::string(2 * 1088, ' ') + c.datTail);
    lessonFiles("001", "1\n3\n", "a" + std::string("bcd") + c.sndTail);
    sound.bytes.clear();
    playClip(p, 1);
    EXPECT_EQ(sound.bytes, std::vector<std::string>{c.heard ? "bcd" : ""});
  }
}

// An output that finds no device says so at its first clip and again after a device came and
// went; the user is told once, in the interface language, whatever clip it was.
TEST(SoundNotice, NoDeviceIsToldOnceInTheInterfaceLanguage) {
  struct NoDevice : sound::SoundOutput {
    int plays = 0;
    void playFile(const std::string&) override { ++plays; }
    std::string takeNotice() override { return plays == 1 || plays == 3 ? "tried pulseaudio: none" : ""; }
  };
  for (const char* language : {"D", "GB"}) {
    fixture::TempDir dir;
    ui::HeadlessServices services{640, 480};
    fixture::CollectedTrace trace;
    services.setTrace(&trace);
    NoDevice sound;
    program::Program p{services, sound, 7};
    texts::loadInterfaceTexts(p.texts, language);
    p.LessonStem = "001";
    writeFile("001.INX", "1\n2\n");
    writeFile("001.SND", "abc");
    loadSoundIndex(p);
    for (int k = 0; k < 4; ++k) playClip(p, 1);
    EXPECT_EQ(sound.plays, 4);
    const std::string expected = std::string(language) == "D" ? "Vocarro findet kein Tonausgabeger\xC3\xA4t" : "Vocarro finds no sound device";
    const auto alerts = trace.alerts();
    ASSERT_EQ(alerts.size(), 1u) << language;
    EXPECT_NE(alerts[0].find(expected), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("(tried pulseaudio: none)"), std::string::npos) << alerts[0];
  }
}

TEST_F(Sound, APlantedLinkIsReplacedNotFollowed) {
  lessonFiles("001", "3\n", "abc");
  writeFile("victim", "keep");
  ASSERT_EQ(::symlink("victim", "TEMP1.WAV"), 0);
  playClip(p, 0);
  EXPECT_EQ(readFile("victim"), "keep");
  EXPECT_EQ(sound.bytes, std::vector<std::string>{"abc"});
  EXPECT_TRUE(noTempFiles());
}

// Writes the trace where a death test can see it.
struct StderrTrace : core::Trace {
  void line(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// A temp file that cannot be created is the stop message naming it, as for any file the
// program cannot do without; the answers given so far are saved before the end.
TEST_F(Sound, ATempFileThatCannotBeCreatedIsToldAndTheAnswersKept) {
  lessonFiles("001", "3\n", "abc");
  // A folder of that name cannot be removed as a file, so the temp file cannot be made.
  ASSERT_EQ(::mkdir("TEMP2.WAV", 0755), 0);
  StderrTrace trace;
  services.setTrace(&trace);
  progress::recordAnswer(p.LearnerProgress, {"Familie", "\xA1"}, progress::Outcome::Right, 20811);
  auto playTwice = [&] {
    playClip(p, 0);
    playClip(p, 0);
  };
  // In the interface language, as every message of the program.
  texts::loadInterfaceTexts(p.texts, "D");
  EXPECT_EXIT(playTwice(), ::testing::ExitedWithCode(1),
              "play 0 \"TEMP1.WAV\" 3\nalert 3 \"Vocarro kann die Datei \\\\\"TEMP2.WAV\\\\\" nicht anlegen: Is a "
              "directory \\(Fehler 21\\)\\.\"\n");
  EXPECT_EQ(progress::parseProgress(readFile(progress::ProgressFile)).records.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory("TEMP2.WAV"));
}

}  // namespace
}  // namespace lessons
