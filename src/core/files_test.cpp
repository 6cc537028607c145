#include "core/files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace core {
namespace {

using fixture::readFile;
using fixture::TempDir;
using fixture::writeFile;

TEST(WriteFileReplacing, ReplacesWholeAndLeavesNoTemporary) {
  TempDir dir;
  writeFile("A.CFG", "old contents that are longer");
  ASSERT_TRUE(writeFileReplacing("A.CFG", "new"));
  EXPECT_EQ(readFile("A.CFG"), "new");
  EXPECT_FALSE(fileExists("A.CFG.new"));
}

TEST(WriteFileReplacing, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  writeFile("A.CFG", "old");
  for (std::int64_t after : {0, 2}) {
    writeFault() = {true, after, ENOSPC};
    errno = 0;
    EXPECT_FALSE(writeFileReplacing("A.CFG", "brand new contents"));
    EXPECT_EQ(errno, ENOSPC);
    writeFault() = {};
    EXPECT_EQ(readFile("A.CFG"), "old");
    EXPECT_FALSE(fileExists("A.CFG.new"));
  }
}

TEST(WriteFileReplacing, ReadOnlyFolderFailsCleanly) {
  TempDir dir;
  writeFile("A.CFG", "old");
  ::chmod(".", 0555);
  // Root writes into read-only folders, so the write is tried as an unprivileged user.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const bool written = writeFileReplacing("A.CFG", "new");
    ::_exit(written ? 1 : errno == EACCES ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(".", 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: could not drop privileges, 3: another error";
  EXPECT_EQ(readFile("A.CFG"), "old");
  EXPECT_FALSE(fileExists("A.CFG.new"));
}

TEST(CreateFileExclusively, NeverWritesThroughALink) {
  TempDir dir;
  writeFile("victim", "precious");
  ASSERT_EQ(::symlink("victim", "TEMP1.WAV"), 0);
  std::FILE* f = createFileExclusively("TEMP1.WAV");
  ASSERT_NE(f, nullptr);
  std::fputs("clip", f);
  std::fclose(f);
  EXPECT_EQ(readFile("victim"), "precious");
  EXPECT_EQ(readFile("TEMP1.WAV"), "clip");
  struct stat st {};
  ASSERT_EQ(::lstat("TEMP1.WAV", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(FileHelpers, ExistsAndSize) {
  TempDir dir;
  EXPECT_FALSE(fileExists("001.DAT"));
  EXPECT_FALSE(fileSize("001.DAT").has_value());
  writeFile("001.DAT", std::string(1088, ' '));
  EXPECT_TRUE(fileExists("001.DAT"));
  EXPECT_EQ(fileSize("001.DAT"), 1088);
  ::mkdir("002.DAT", 0755);
  EXPECT_FALSE(fileExists("002.DAT"));  // a folder is no lesson file
}

}  // namespace
}  // namespace core
