// A process killed while it replaces a file leaves either the old file or the new one,
// complete, and never a mixture or a truncated file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include <gtest/gtest.h>

#include "core/files.h"
#include "testing/temp_dir.h"

namespace core {
namespace {

TEST(KilledWhileReplacing, LeavesOldOrNewComplete) {
  fixture::TempDir dir;
  const std::string oldBytes(200000, 'o');
  const std::string newBytes(300000, 'n');
  std::mt19937 random(12345);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 60; ++round) {
    ASSERT_TRUE(writeFileReplacing("STATE.CFG", oldBytes));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        writeFileReplacing("STATE.CFG", newBytes);
        writeFileReplacing("STATE.CFG", oldBytes);
      }
    }
    ::usleep(std::uniform_int_distribution<int>(0, 20000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = fixture::readFile("STATE.CFG");
    ASSERT_TRUE(now == oldBytes || now == newBytes) << "round " << round << ": " << now.size() << " bytes";
    (now == oldBytes ? sawOld : sawNew)++;
  }
  // Both outcomes happen, so the kills really fell at different moments of the work.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

}  // namespace
}  // namespace core
