/*
 * Builds a fixed-size trailer from a number, reads it back from a file's last bytes, and compares
 * two files' trailers as text, without parsing the number.
 */
#include "lessonfile/generation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace lessons {

namespace {

constexpr std::string_view Prefix = "\nVOCARRO GENERATION ";

}  // namespace

std::string generationTrailer(std::uint64_t generation) {
  char digits[16];
  // Masking to 48 bits keeps the number to 12 digits, which with the 20-byte prefix make
  // GenerationBytes; 255 gives 0000000000ff.
  std::snprintf(digits, sizeof digits, "%012llx", static_cast<unsigned long long>(generation & 0xFFFFFFFFFFFFull));
  return std::string(Prefix) + digits;
}

std::optional<std::string> generationOf(const std::string& file) {
  // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG test then turns away.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string tail(GenerationBytes, '\0');
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(GenerationBytes) &&
                    ::pread(fd, tail.data(), GenerationBytes, st.st_size - static_cast<off_t>(GenerationBytes)) ==
                        static_cast<ssize_t>(GenerationBytes);
  ::close(fd);
  if (!read || !std::string_view(tail).starts_with(Prefix)) return std::nullopt;
  return tail;
}

bool soundBelongsToLesson(const std::string& lessonFile, const std::string& archiveFile) {
  // A lesson file that cannot be read counts as unmarked too; a missing archive never equals a
  // mark.
  const auto mark = generationOf(lessonFile);
  return !mark || generationOf(archiveFile) == mark;
}

}  // namespace lessons
