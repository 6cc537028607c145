#include "app/settings.h"

#include "app/shell.h"

#include <cstring>

#include <gtest/gtest.h>

#include "testing/test_program.h"
#include "trainer/entry_sides.h"
#include "core/files.h"
#include "testing/file_writer.h"
#include "testing/hostile_files.h"
#include "testing/temp_dir.h"

namespace app {
namespace {

using fixture::readFile;
using fixture::writeFile;

struct Settings : ::testing::Test {
  fixture::TempDir dir;
  fixture::TestProgram t;
  program::Program& p = t.p;
};

TEST_F(Settings, FirstRunWritesTheTenLines) {
  loadSettings(p);
  saveSettings(p);
  EXPECT_EQ(readFile(SettingsFile), "n\r\nD\r\nungeordnet\r\nThaiLautschrift\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(Settings, LinesGoToTheirValues) {
  writeFile(SettingsFile, "n\r\nNL\r\ngeordnet\r\nThaischrift\r\n\r\n\r\n\r\n\r\n\r\n\r\nextra\r\nmore\r\n");
  loadSettings(p);
  EXPECT_EQ(p.UiLanguage, "NL");
  EXPECT_EQ(p.EntryOrder, "geordnet");
  EXPECT_EQ(p.ThaiDisplayMode, "Thaischrift");
  saveSettings(p);  // the extra lines disappear
  EXPECT_EQ(readFile(SettingsFile), "n\r\nNL\r\ngeordnet\r\nThaischrift\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(Settings, ShortFilesLeaveUnreachedValues) {
  const struct {
    const char* file;
    const char *language, *order, *mode;
  } cases[] = {
      {"n\r\n", "D", "", ""},
      {"n\r\nF\r\n", "F", "", ""},
      {"n\r\nGB\r\ngeordnet", "GB", "geordnet", ""},  // a last line without its line end counts
      {"n\nF\nungeordnet\nThaischrift\n", "F", "ungeordnet", "Thaischrift"},
      {"", "D", "", ""},
  };
  for (const auto& c : cases) {
    fixture::TestProgram fresh;
    writeFile(SettingsFile, c.file);
    loadSettings(fresh.p);
    EXPECT_EQ(fresh.p.UiLanguage, c.language) << c.file;
    EXPECT_EQ(fresh.p.EntryOrder, c.order) << c.file;
    EXPECT_EQ(fresh.p.ThaiDisplayMode, c.mode) << c.file;
  }
}

// A settings file that is no file of ten short lines is damaged and counts as missing: the
// defaults, at once and without reading gigabytes.
TEST_F(Settings, AHostileFileKeepsTheDefaults) {
  using namespace fixture;
  const struct {
    const char* what;
    void (*make)();
  } cases[] = {
      {"a FIFO", [] { makeFifo(SettingsFile); }},
      {"a link to /dev/zero", [] { linkToZeros(SettingsFile); }},
      {"a sparse GiB", [] { makeSparse(SettingsFile, std::int64_t{1} << 30); }},
      {"a sparse 4 GiB after its first line", [] { makeSparse(SettingsFile, std::int64_t{4} << 30, "n\r\nNL\r\n"); }},
  };
  for (const auto& c : cases) {
    c.make();
    const std::string result = boundedRun([] {
      fixture::TestProgram fresh;
      loadSettings(fresh.p);
      return fresh.p.UiLanguage + " " + fresh.p.EntryOrder + " " + fresh.p.ThaiDisplayMode;
    });
    EXPECT_EQ(result, "D ungeordnet ThaiLautschrift") << c.what;
  }
  // Eleven lines are all that is read: what follows them does not matter.
  makeSparse(SettingsFile, std::int64_t{4} << 30, "n\r\nNL\r\ngeordnet\r\nThaischrift\r\n" + std::string(14, '\n'));
  const std::string result = boundedRun([] {
    fixture::TestProgram fresh;
    loadSettings(fresh.p);
    return fresh.p.UiLanguage + " " + fresh.p.EntryOrder + " " + fresh.p.ThaiDisplayMode;
  });
  EXPECT_EQ(result, "NL geordnet Thaischrift");
}

// The display and order settings are texts: a value that is neither of the two is kept and
// saved again as it stands, and shows the Thai script.
TEST_F(Settings, OtherDisplayAndOrderValuesAreKept) {
  writeFile(SettingsFile, "n\r\nGB\r\nvon Hand\r\nBilder\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  loadSettings(p);
  EXPECT_EQ(p.EntryOrder, "von Hand");
  EXPECT_TRUE(trainer::showsThaiScript(p));
  saveSettings(p);
  EXPECT_EQ(readFile(SettingsFile), "n\r\nGB\r\nvon Hand\r\nBilder\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(Settings, MissingFileKeepsTheDefaults) {
  loadSettings(p);
  EXPECT_EQ(p.UiLanguage, "D");
  EXPECT_EQ(p.EntryOrder, "ungeordnet");
  EXPECT_EQ(p.ThaiDisplayMode, "ThaiLautschrift");
}

// A full disk at exit: the user is warned, the old file stays whole and no temporary is
// left; the program goes on to end normally.
TEST_F(Settings, AFailedSaveWarnsAndKeepsTheOldFile) {
  // In the language of the session, with the system's reason.
  const struct {
    int error;
    const char* language;
    const char* before;
    const char* after;
  } cases[] = {
      {ENOSPC, "GB", "Vocarro cannot write the file \\\"VOCA212.CFG\\\": ",
       ". The settings of this session are not saved; the file keeps the ones saved before."},
      {EDQUOT, "D", "Vocarro kann die Datei \\\"VOCA212.CFG\\\" nicht schreiben: ",
       ". Die Einstellungen dieser Sitzung werden nicht gespeichert; die Datei behält die zuvor gespeicherten."},
      {EIO, "NL", "Vocarro kan het bestand \\\"VOCA212.CFG\\\" niet schrijven: ",
       ". De instellingen van deze sessie worden niet bewaard; het bestand houdt de eerder bewaarde."},
  };
  for (const auto& [error, language, before, after] : cases) {
    writeFile(SettingsFile, "n\r\nF\r\n");
    p.UiLanguage = language;
    texts::loadInterfaceTexts(p.texts, language);
    fixture::FailingWriter full(5, error);
    p.fileWriter = &full;
    saveSettings(p);
    EXPECT_EQ(t.trace.alerts(),
              std::vector<std::string>{"alert 1 \"" + std::string(before) + std::strerror(error) + after + "\""});
    EXPECT_EQ(readFile(SettingsFile), "n\r\nF\r\n");
    EXPECT_FALSE(fixture::temporaryLeft(SettingsFile));
    t.trace.clear();
  }
}

TEST_F(Settings, AFullDiskAtExitStillEndsWithStatusZero) {
  writeFile(SettingsFile, "n\r\nF\r\n");
  p.UiLanguage = "GB";
  fixture::FailingWriter full(0, ENOSPC);
  p.fileWriter = &full;
  EXPECT_EXIT(shutdown(p), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(readFile(SettingsFile), "n\r\nF\r\n");
}

}  // namespace
}  // namespace app
