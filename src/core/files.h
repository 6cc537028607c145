// File helpers. Every data file is used by relative name in the working directory.
// Writes that replace a file go through writeFileReplacing, so a failure midway never leaves
// a truncated file behind: the new bytes go to a file beside the old one, which is renamed
// over it only when complete.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

bool fileExists(const std::string& name);

// Size in bytes, or nullopt (errno set) when the file cannot be examined.
std::optional<std::int64_t> fileSize(const std::string& name);

// The whole file, or nullopt (errno set).
std::optional<std::string> readWholeFile(const std::string& name);

// Data files can be anything a folder holds: a FIFO that never delivers, a link to a device
// that never ends, a sparse file of terabytes. The program opens them only through these:
// a file that is not a regular file is never opened (errno EINVAL, or EISDIR for a folder),
// the open never waits, and nothing beyond what its format allows is read.

// Opens a regular file for reading; nullptr (errno set) otherwise.
std::FILE* openRegularFile(const std::string& name);

// The whole file when it is a regular file of at most `most` bytes; nullopt (errno set,
// EFBIG when it is larger) otherwise.
std::optional<std::string> readRegularFile(const std::string& name, std::size_t most);

// What tells whether a file changed: its size, its last change to the nanosecond and its
// inode (a file replaced by renaming has a new one). Empty (size -1) when there is no file.
struct FileStamp {
  std::int64_t size = -1, changedNs = 0, inode = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const std::string& name);

// The start of a regular file: its first bytes, held where no string clears them before the
// read fills them, and the stamp of the file read (its size among them).
struct FileStart {
  std::unique_ptr<char[]> data;
  std::size_t length = 0;
  FileStamp stamp;
  std::string_view bytes() const { return {data.get(), length}; }
};
// The first `most` bytes of a regular file, or all it held when opened if that is less, in one
// read; nullopt (errno set) when it is no regular file or cannot be read.
std::optional<FileStart> readRegularFileStart(const std::string& name, std::size_t most);
// The same for the bytes from `offset` on (none when the file ends before it).
std::optional<FileStart> readRegularFileAt(const std::string& name, std::int64_t offset, std::size_t most);

// The first `lines` lines of a regular text file, when they lie within its first `most`
// bytes, or the whole file when it is no longer than that; nullopt (errno set, EFBIG when a
// line runs past `most`) otherwise. What follows those lines is never read.
std::optional<std::string> readRegularFileLines(const std::string& name, std::size_t lines, std::size_t most);

// The steps by which writeFileReplacing puts bytes on disk, each as its system call does
// it (a result below 0 with errno set is a failure). The program writes through
// systemFileWriter(); fault tests hand in a writer that fails at the step they test.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual ssize_t write(int fd, const void* bytes, std::size_t count);
  // Flushes an open file, or an open folder, to the disk.
  virtual int sync(int fd);
  virtual int rename(const std::string& from, const std::string& to);
  // A new file in folder that has no name yet (O_TMPFILE), open for writing; -1 (errno set)
  // where the file system or the system cannot make one.
  virtual int openUnnamed(const std::string& folder);
};
FileWriter& systemFileWriter();

// Writes bytes to a sibling temporary file, syncs it, renames it over name and syncs the
// folder, so that after a power cut the name holds the old bytes or the new ones. On failure
// the old file is untouched, the temporary is removed, errno tells why, and false is
// returned. The temporary has no name while its bytes are written where the file system
// allows it, and is held locked while it has one: what a run killed midway leaves behind is
// known for a leftover and removed by the next save of that file at once.
bool writeFileReplacing(const std::string& name, const std::string& bytes, FileWriter& writer = systemFileWriter());

// Writes several files of one folder, each as writeFileReplacing does and in their order, with
// one look for left-behind temporaries and one sync of the folder at the end for all of them.
// False (errno set, *failed naming the file) at the first that fails, after which the files
// before it stay replaced.
bool writeFilesReplacing(const std::vector<std::pair<std::string, std::string_view>>& files, std::string* failed = nullptr,
                         FileWriter& writer = systemFileWriter());

// The start of the temporary names that writeFileReplacing uses for name (a unique ending
// follows), so that leftovers of a run that was killed can be recognised.
std::string replacingTemporaryPrefix(const std::string& name);

// Makes a new folder under base that only this user may enter (mode 0700), for files that
// cannot go into the data folder; "" (errno set) when none can be made.
std::string makePrivateFolder(const std::string& base);

// Creates name for writing, exclusively: an existing file or symbolic link of that name is
// removed first, and the new file is never created through a link. nullptr (errno set) on
// failure.
std::FILE* createFileExclusively(const std::string& name);

}  // namespace core
