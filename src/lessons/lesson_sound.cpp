#include "lessons/lesson_sound.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "lessonfile/generation.h"

namespace lessons {

namespace {

// The dictionary speaks only after a search found an entry; before that LessonStem names no
// lesson and nothing may be read or played.
bool dictionaryWithoutLesson(const program::Program& p) {
  return p.CommandWord == program::CmdDictionary && core::toNumber(p.LessonStem) == 0;
}

// Copies length bytes at offset of the archive into the open temporary file, a chunk at a
// time, so that only one clip's worth of memory is ever held.
bool copyClip(std::FILE* archive, std::FILE* temp, std::int64_t offset, std::int64_t length) {
  if (std::fseek(archive, static_cast<long>(offset), SEEK_SET) != 0) return false;
  char chunk[ClipChunk];
  while (length > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(length, ClipChunk));
    if (std::fread(chunk, 1, want, archive) != want) return false;
    if (std::fwrite(chunk, 1, want, temp) != want) return false;
    length -= static_cast<std::int64_t>(want);
  }
  return true;
}

}  // namespace

std::string tempClipName(std::uint8_t counter) { return "TEMP" + core::toDecimal(counter) + ".WAV"; }

void loadSoundIndex(program::Program& p) {
  if (dictionaryWithoutLesson(p)) return;
  // Both tables start from empty, so a clip the new index lacks plays nothing rather than
  // bytes at an earlier lesson's offsets. A lesson without its index, with a damaged one, or
  // whose archive is not its own (a replacement cut short), is a lesson without sound.
  auto bytes = core::readRegularFileLines(p.LessonStem + ".INX", SoundIndexLines, MaxSoundIndexBytes);
  if (bytes && !soundBelongsToLesson(lessonFileName(p.LessonStem), p.LessonStem + ".SND")) bytes.reset();
  parseSoundIndex(bytes ? std::string_view(*bytes) : std::string_view(), p.ClipLengthTable, p.ClipOffsetTable);
}

void playClip(program::Program& p, int k) {
  p.TempClipCounter = static_cast<std::uint8_t>(p.TempClipCounter + 1 == 20 ? 1 : p.TempClipCounter + 1);
  const std::string name = tempClipName(p.TempClipCounter);
  const std::string temp = p.TempClipFolder.empty() ? name : p.TempClipFolder + "/" + name;
  if (k < 0 || k >= static_cast<int>(p.ClipLengthTable.size())) return;
  const std::int64_t offset = p.ClipOffsetTable[k];
  const std::int64_t length = p.ClipLengthTable[k];
  if (dictionaryWithoutLesson(p)) return;

  const std::string archiveName = p.LessonStem + ".SND";
  std::FILE* archive = core::openRegularFile(archiveName);
  if (!archive) return;  // a lesson without its archive, or with one that is no file, is silent
  // Removed first and created exclusively, so a planted link cannot redirect the write.
  std::FILE* out = core::createFileExclusively(temp);
  if (!out) {
    // Skipping the clip would mute every nineteenth word without a word of why (a folder of
    // that name, say); the user is told which file is in the way.
    const int error = errno;
    std::fclose(archive);
    program::fatalFileError(p, temp, &texts::InterfaceTexts::txtCannotCreateFile, error);
  }
  struct stat st {};
  const std::int64_t archiveSize = ::fstat(::fileno(archive), &st) == 0 ? st.st_size : -1;
  bool ok = true;
  // A clip outside the archive, or longer than any clip can be, leaves the file empty.
  if (offset >= 0 && length >= 0 && length <= MaxClipBytes && archiveSize >= offset + length)
    ok = copyClip(archive, out, offset, length);
  std::fclose(archive);
  if (std::fclose(out) != 0) ok = false;
  // A clip that could not be copied whole is skipped: half a word helps nobody.
  if (ok) {
    program::traceLine(p, "play " + std::to_string(k) + " " + core::quoted(name) + " " +
                     std::to_string(core::fileSize(temp).value_or(0)));
    p.sound.playFile(temp);
    // A user who started Vocarro from the menu never sees standard error.
    if (const std::string why = p.sound.takeNotice(); !why.empty() && !p.ToldNoSound) {
      p.ToldNoSound = true;
      p.ui.alert(ui::Information, p.texts.txtNoSound + " (" + why + ")");
    }
  }
  ::unlink(temp.c_str());
}

std::optional<std::string> clipBytes(const program::Program& p, int k) {
  if (k < 0 || k >= static_cast<int>(p.ClipLengthTable.size()) || dictionaryWithoutLesson(p)) return std::nullopt;
  const std::int64_t offset = p.ClipOffsetTable[k];
  const std::int64_t length = p.ClipLengthTable[k];
  std::FILE* archive = core::openRegularFile(p.LessonStem + ".SND");
  if (!archive) return std::nullopt;
  struct stat st {};
  const std::int64_t archiveSize = ::fstat(::fileno(archive), &st) == 0 ? st.st_size : -1;
  std::optional<std::string> bytes;
  if (offset >= 0 && length > 0 && length <= MaxClipBytes && archiveSize >= offset + length &&
      std::fseek(archive, static_cast<long>(offset), SEEK_SET) == 0) {
    bytes.emplace(static_cast<std::size_t>(length), '\0');
    if (std::fread(bytes->data(), 1, bytes->size(), archive) != bytes->size()) bytes.reset();
  }
  std::fclose(archive);
  return bytes;
}

}  // namespace lessons
