// Every file the program replaces, when the disk fails at the sync or at the rename: the old
// file stays whole, no temporary is left, and the failure is told, never taken for a save.
#include <cerrno>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "dictionary/dictionary_index.h"
#include "progress/progress_store.h"
#include "testing/file_writer.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"
#include "testing/test_program.h"

namespace app {
namespace {

using fixture::readFile;
using fixture::writeFile;

TEST(SaveFaults, AFailedSyncOrRenameKeepsTheOldFileAndIsTold) {
  struct Saved {
    const char* what;
    std::string file;
    // Leaves the old bytes in place and prepares the program for the save.
    std::function<void(program::Program&)> prepare;
    // Saves; true when the failure ends the program, as an index failure does. The settings
    // warn and go on; progress is saved below.
    bool fatal;
    std::function<void(program::Program&)> save;
  };
  const Saved saves[] = {
      {"settings", SettingsFile,
       [](program::Program& p) {
         writeFile(SettingsFile, "n\r\nF\r\n");
         p.UiLanguage = "GB";
       },
       false, [](program::Program& p) { saveSettings(p); }},
      {"index", dictionary::IndexFiles[0].name,
       [](program::Program&) {
         writeFile(std::string(dictionary::IndexFiles[0].name), "\r\nold 00101\r\n");
         writeFile("001.DAT", fixture::germanLesson(fixture::WordTitle, {"Katze", "Hund"}));
       },
       true, [](program::Program& p) { dictionary::buildDictionaryIndex(p); }},
      {"progress", progress::ProgressFile,
       [](program::Program& p) {
         writeFile(progress::ProgressFile, progress::formatProgress({}));
         progress::loadProgress(p.LearnerProgress);
         progress::recordAnswer(p.LearnerProgress, {"Essen", "\xA2\xE9\xD2\xC7"}, progress::Outcome::Right, 20811);
       },
       false, nullptr},
  };
  const struct {
    const char* step;
    int error;
  } failures[] = {{"sync file", EIO}, {"rename", EXDEV}};

  for (const Saved& s : saves) {
    for (const auto& f : failures) {
      SCOPED_TRACE(std::string(s.what) + ", " + f.step);
      fixture::TempDir dir;
      fixture::TestProgram t;
      texts::loadInterfaceTexts(t.p.texts, "GB");
      s.prepare(t.p);
      const std::string before = readFile(s.file);
      fixture::StepFailingWriter writer(f.step, f.error);
      t.p.fileWriter = &writer;
      progress::SaveResult failed;
      if (s.fatal)
        EXPECT_EXIT(s.save(t.p), ::testing::ExitedWithCode(1), "");
      else if (s.save)
        s.save(t.p);
      else
        failed = progress::saveProgress(t.p.LearnerProgress, *t.p.fileWriter);
      EXPECT_EQ(readFile(s.file), before);
      EXPECT_FALSE(fixture::temporaryLeft(s.file));
      if (s.fatal) continue;
      if (s.save) {
        const std::vector<std::string> alerts = t.trace.alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find(s.file + "\\\": " + std::strerror(f.error) + ". The settings of this session are not saved"),
                  std::string::npos)
            << alerts[0];
        continue;
      }
      EXPECT_FALSE(failed.wrote);
      progress::ProgressNotice toldOf;
      toldOf.writeError = f.error;
      EXPECT_EQ(failed.notice, toldOf);
      EXPECT_EQ(program::progressNoticeText(t.p.texts, failed.notice),
                "Vocarro cannot write the file \"PROGRESS.TXT\": " + std::string(std::strerror(f.error)) +
                    ". Your progress is kept until you leave Vocarro.");
      // The answer waits for the next save that reaches the disk.
      EXPECT_EQ(t.p.LearnerProgress.unsaved.size(), 1u);
      ASSERT_TRUE(progress::saveProgress(t.p.LearnerProgress).wrote);
      EXPECT_EQ(progress::parseProgress(readFile(s.file)).records.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace app
