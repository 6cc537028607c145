#include "core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "testing/file_writer.h"
#include "testing/hostile_files.h"
#include "testing/temp_dir.h"

namespace core {
namespace {

using fixture::readFile;
using fixture::TempDir;
using fixture::writeFile;

// The names in the working folder, sorted: what a write left behind.
std::vector<std::string> folderEntries() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A writer on a file system that has no unnamed files.
struct NamedOnlyWriter : FileWriter {
  int openUnnamed(const std::string&) override {
    errno = EOPNOTSUPP;
    return -1;
  }
};

TEST(WriteFileReplacing, ReplacesWholeAndLeavesNoTemporary) {
  TempDir dir;
  writeFile("A.CFG", "old contents that are longer");
  ASSERT_TRUE(writeFileReplacing("A.CFG", "new"));
  EXPECT_EQ(readFile("A.CFG"), "new");
  EXPECT_FALSE(fixture::temporaryLeft("A.CFG"));
}

TEST(WriteFileReplacing, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  writeFile("A.CFG", "old");
  for (std::int64_t after : {0, 2}) {
    fixture::FailingWriter full(after, ENOSPC);
    errno = 0;
    EXPECT_FALSE(writeFileReplacing("A.CFG", "brand new contents", full));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(readFile("A.CFG"), "old");
    EXPECT_FALSE(fixture::temporaryLeft("A.CFG"));
  }
}

// The new bytes reach the disk before the name points at them, and the folder's record of
// the new name reaches it after the rename; otherwise a power cut could bring back the old
// file, an empty one or none.
TEST(WriteFileReplacing, SyncsTheFileThenRenamesThenSyncsTheFolder) {
  TempDir dir;
  ::mkdir("sub", 0755);
  for (const char* name : {"A.CFG", "sub/B.DIC"}) {
    fixture::RecordingWriter writer;
    ASSERT_TRUE(writeFileReplacing(name, "bytes", writer)) << name;
    EXPECT_EQ(writer.steps, (std::vector<std::string>{"write", "sync file", "rename", "sync folder"})) << name;
    EXPECT_EQ(readFile(name), "bytes");
  }
}

TEST(WriteFileReplacing, AFailedSyncOrRenameKeepsTheOldFile) {
  TempDir dir;
  writeFile("A.CFG", "old");
  struct FailingStep : FileWriter {
    bool failSync = false;
    int sync(int fd) override {
      if (failSync) {
        errno = EIO;
        return -1;
      }
      return FileWriter::sync(fd);
    }
    int rename(const std::string&, const std::string&) override {
      errno = EXDEV;
      return -1;
    }
  };
  for (const bool failSync : {true, false}) {
    FailingStep writer;
    writer.failSync = failSync;
    errno = 0;
    EXPECT_FALSE(writeFileReplacing("A.CFG", "new", writer));
    EXPECT_EQ(errno, failSync ? EIO : EXDEV);
    EXPECT_EQ(readFile("A.CFG"), "old");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"A.CFG"});
  }
}

// Many files of one folder: each synced and put in place in order, the folder synced once.
TEST(WriteFilesReplacing, SyncsTheFolderOnceAndStopsAtTheFirstFailure) {
  TempDir dir;
  ::mkdir("out", 0755);
  std::vector<std::pair<std::string, std::string_view>> files;
  for (int n = 1; n <= 70; ++n) files.emplace_back("out/" + std::to_string(n) + ".DAT", "new");
  fixture::RecordingWriter writer;
  std::string failed;
  ASSERT_TRUE(writeFilesReplacing(files, &failed, writer));
  EXPECT_EQ(std::count(writer.steps.begin(), writer.steps.end(), "sync file"), 70);
  EXPECT_EQ(std::count(writer.steps.begin(), writer.steps.end(), "rename"), 70);
  EXPECT_EQ(writer.steps.back(), "sync folder");
  EXPECT_EQ(std::count(writer.steps.begin(), writer.steps.end(), "sync folder"), 1);
  EXPECT_EQ(readFile("out/70.DAT"), "new");

  // The 67th rename fails (the third of the second batch): the files before it are new, it
  // and those after it keep their old bytes, and no temporary is left.
  for (auto& f : files) writeFile(f.first, "old");
  struct FailingRename : fixture::RecordingWriter {
    int rename(const std::string& from, const std::string& to) override {
      if (to == "out/67.DAT") {
        errno = EXDEV;
        return -1;
      }
      return RecordingWriter::rename(from, to);
    }
  } failing;
  errno = 0;
  EXPECT_FALSE(writeFilesReplacing(files, &failed, failing));
  EXPECT_EQ(errno, EXDEV);
  EXPECT_EQ(failed, "out/67.DAT");
  for (int n = 1; n <= 70; ++n) EXPECT_EQ(readFile("out/" + std::to_string(n) + ".DAT"), n < 67 ? "new" : "old") << n;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"), std::filesystem::directory_iterator()), 70);
}

// Nothing in the way of a temporary name blocks a save: earlier versions wrote NAME.new,
// and a folder of that name made every save fail with "File exists".
TEST(WriteFileReplacing, NotBlockedByWhatStandsInTheWay) {
  TempDir dir;
  ::mkdir("A.CFG.new", 0755);
  writeFile("A.CFG.new/inside", "x");
  ASSERT_TRUE(writeFileReplacing("A.CFG", "new"));
  EXPECT_EQ(readFile("A.CFG"), "new");
  EXPECT_EQ(readFile("A.CFG.new/inside"), "x");  // what is not ours stays
}

// Two programs saving one file at once: neither fails, and the file is always one of the two
// versions, whole. Each save removes the leftovers it finds, so this is also a race between
// a save and the removal of what it has just begun, for unnamed and for named temporaries.
TEST(WriteFileReplacing, TwoWritersAtOnceBothSucceed) {
  TempDir dir;
  const std::string versions[] = {std::string(100000, 'a'), std::string(70000, 'b')};
  for (const bool named : {false, true}) {
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = ::fork();
      ASSERT_GE(children[i], 0);
      if (children[i] == 0) {
        NamedOnlyWriter namedOnly;
        FileWriter& writer = named ? namedOnly : systemFileWriter();
        int failed = 0;
        for (int round = 0; round < 300; ++round) failed += !writeFileReplacing("D.DIC", versions[i], writer);
        ::_exit(failed > 100 ? 100 : failed);
      }
    }
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "failed saves, named " << named;
    }
    const std::string now = readFile("D.DIC");
    EXPECT_TRUE(now == versions[0] || now == versions[1]) << now.size() << " bytes";
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"D.DIC"});
  }
}

// A temporary file left by a run that was killed is removed by the next save of that file,
// however fresh it is; one that another program is writing right now is left alone.
TEST(WriteFileReplacing, RemovesLeftoversOfEarlierRunsAtOnce) {
  TempDir dir;
  const std::string left = replacingTemporaryPrefix("A.CFG") + "left01";
  const std::string busy = replacingTemporaryPrefix("A.CFG") + "busy01";
  const std::string other = replacingTemporaryPrefix("B.CFG") + "other1";
  for (const std::string& name : {left, busy, other}) writeFile(name, "half a save");
  // The busy one is held by a writer that is still at work.
  const int held = ::open(busy.c_str(), O_RDWR);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(writeFileReplacing("A.CFG", "new") ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readFile("A.CFG"), "new");
  EXPECT_FALSE(fileExists(left));
  EXPECT_TRUE(fileExists(busy));
  EXPECT_TRUE(fileExists(other));  // the leftovers of another file wait for its next save
  // Once its writer is gone, the busy one is a leftover too.
  ::close(held);
  ASSERT_TRUE(writeFileReplacing("A.CFG", "newer"));
  EXPECT_FALSE(fileExists(busy));
  EXPECT_EQ(folderEntries(), (std::vector<std::string>{"A.CFG", other}));
}

// What a save has in the folder while its bytes go to disk: what a run killed at that moment
// leaves. An unnamed temporary leaves nothing; a named one is held locked, which tells the
// next save that its writer is still at work.
TEST(WriteFileReplacing, WhileWritingATemporaryHasNoNameOrIsHeld) {
  TempDir dir;
  struct Watching : NamedOnlyWriter {
    bool unnamed = true;
    std::vector<std::string> seen;
    std::vector<bool> held;
    int openUnnamed(const std::string& folder) override {
      return unnamed ? FileWriter::openUnnamed(folder) : NamedOnlyWriter::openUnnamed(folder);
    }
    ssize_t write(int fd, const void* bytes, std::size_t count) override {
      for (const std::string& name : folderEntries()) {
        if (name.rfind(replacingTemporaryPrefix("A.CFG"), 0) != 0) continue;
        seen.push_back(name);
        const int other = ::open(name.c_str(), O_RDONLY);
        held.push_back(::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK);
        ::close(other);
      }
      return FileWriter::write(fd, bytes, count);
    }
  };
  for (const bool unnamed : {true, false}) {
    Watching writer;
    writer.unnamed = unnamed;
    ASSERT_TRUE(writeFileReplacing("A.CFG", "bytes", writer)) << unnamed;
    EXPECT_EQ(readFile("A.CFG"), "bytes");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"A.CFG"});
    if (unnamed) {
      EXPECT_TRUE(writer.seen.empty()) << writer.seen.front();
    } else {
      ASSERT_EQ(writer.seen.size(), 1u);
      EXPECT_TRUE(writer.held.front());
    }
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
  EXPECT_FALSE(fixture::temporaryLeft("A.CFG"));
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

// What a data file can be, read with a bound: only a regular file within its bound gives
// bytes; nothing blocks, nothing is read past the bound.
TEST(ReadRegularFile, OnlyRegularFilesWithinTheirBound) {
  TempDir dir;
  writeFile("small", "12345");
  fixture::makeSparse("giant", std::int64_t{1} << 40, "BM");
  fixture::makeFifo("fifo");
  fixture::linkToZeros("zeros");
  ::mkdir("folder", 0755);
  const struct {
    const char* name;
    std::size_t most;
    const char* bytes;  // nullptr: no bytes
    int error;
  } cases[] = {
      {"small", 5, "12345", 0},     {"small", 4, nullptr, EFBIG},    {"giant", 1 << 20, nullptr, EFBIG},
      {"fifo", 100, nullptr, EINVAL}, {"zeros", 100, nullptr, EINVAL}, {"folder", 100, nullptr, EISDIR},
      {"missing", 100, nullptr, ENOENT},
  };
  for (const auto& c : cases) {
    const std::string result = fixture::boundedRun([&] {
      errno = 0;
      const auto bytes = readRegularFile(c.name, c.most);
      return bytes ? "bytes " + *bytes : "error " + std::to_string(errno);
    });
    EXPECT_EQ(result, c.bytes ? std::string("bytes ") + c.bytes : "error " + std::to_string(c.error)) << c.name;
  }
  // The same files through the open used for record files and archives.
  for (const char* name : {"fifo", "zeros", "folder", "missing"}) {
    const std::string result = fixture::boundedRun([&] { return openRegularFile(name) ? "opened" : "refused"; });
    EXPECT_EQ(result, "refused") << name;
  }
  std::FILE* f = openRegularFile("giant");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST(ReadRegularFile, LinesWantedWithinTheBoundAreEnoughWhateverFollows) {
  TempDir dir;
  const struct {
    const char* what;
    std::string head;
    std::int64_t size;  // 0: the head alone
    const char* lines;  // nullptr: refused
  } cases[] = {
      {"short file", "a\r\nb\r\n", 0, "a\r\nb\r\n"},
      {"short file without a last line end", "a\r\nb", 0, "a\r\nb"},
      {"three lines, then a sparse terabyte", "a\r\nb\r\nc\r\n", std::int64_t{1} << 40, "a\r\nb\r\nc\r\n"},
      {"two lines, then a sparse terabyte", "a\r\nb\r\n", std::int64_t{1} << 40, nullptr},
      {"a sparse terabyte of one line", "", std::int64_t{1} << 40, nullptr},
  };
  for (const auto& c : cases) {
    fixture::makeSparse("F", c.size ? c.size : static_cast<std::int64_t>(c.head.size()), c.head);
    errno = 0;
    const auto lines = readRegularFileLines("F", 3, 64);
    if (!c.lines) {
      EXPECT_FALSE(lines) << c.what;
      EXPECT_EQ(errno, EFBIG) << c.what;
    } else {
      EXPECT_EQ(lines.value_or("(refused)"), c.lines) << c.what;
    }
  }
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
