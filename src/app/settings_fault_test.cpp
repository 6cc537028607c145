// The settings file when the program is killed while it saves it: afterwards the file is the
// one saved before or the one being saved, complete, never a mixture or a cut one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "testing/test_program.h"
#include "core/files.h"
#include "testing/temp_dir.h"

namespace app {
namespace {

TEST(SettingsKilledWhileSaving, LeavesTheOldOrTheNewFile) {
  fixture::TempDir dir;
  fixture::TestProgram t;
  program::Program& p = t.p;
  const auto saved = [&](const char* language, const char* order) {
    p.UiLanguage = language;
    p.EntryOrder = order;
    saveSettings(p);
    return fixture::readFile(SettingsFile);
  };
  const std::string a = saved("NL", "geordnet"), b = saved("GB", "ungeordnet");
  ASSERT_NE(a, b);
  std::mt19937 random(2024);
  int sawA = 0, sawB = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      for (;;) {
        saved("NL", "geordnet");
        saved("GB", "ungeordnet");
      }
    ::usleep(std::uniform_int_distribution<int>(500, 15000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
    const std::string now = fixture::readFile(SettingsFile);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    (now == a ? sawA : sawB)++;
    // What the next start reads is what was saved.
    fixture::TestProgram next;
    loadSettings(next.p);
    EXPECT_EQ(next.p.UiLanguage, now == a ? "NL" : "GB");
  }
  EXPECT_GT(sawA, 0);
  EXPECT_GT(sawB, 0);
}

}  // namespace
}  // namespace app
