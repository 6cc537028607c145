// A sound index with any lines at all, huge, negative or not numbers: every clip it names is
// either copied whole from inside the archive or not played, and nothing reads outside it.
#include <memory>

#include "core/files.h"
#include "testing/fuzz_support.h"
#include "lessons/lesson_sound.h"

namespace {

// Remembers the bytes of every file it is asked to play.
struct Recorder : sound::SoundOutput {
  std::vector<std::string> played;
  void playFile(const std::string& file) override { played.push_back(core::readWholeFile(file).value_or("?")); }
};

std::string archiveBytes() {
  std::string bytes(5000, 0);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enterScratchFolder();
  static const std::string archive = archiveBytes();
  fuzz::writeInput("001.SND", reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
  fuzz::writeInput("001.INX", data, size);
  ui::HeadlessServices services(640, 480);
  Recorder sound;
  auto p = std::make_unique<program::Program>(services, sound, 1);
  p->LessonStem = "001";
  lessons::loadSoundIndex(*p);
  for (int k : {-1, 257, 32767, -32768}) lessons::playClip(*p, k);
  if (!sound.played.empty()) std::abort();
  for (int k = 0; k <= 256; ++k) {
    const std::size_t before = sound.played.size();
    lessons::playClip(*p, k);
    if (core::fileExists(lessons::tempClipName(p->TempClipCounter)))
      std::abort();  // the temporary file never outlives the play
    if (sound.played.size() == before) continue;
    const std::int64_t offset = p->ClipOffsetTable[k], length = p->ClipLengthTable[k];
    const bool inside = offset >= 0 && length >= 0 && offset + length <= static_cast<std::int64_t>(archive.size());
    const std::string expected = inside ? archive.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)) : "";
    if (sound.played.back() != expected) std::abort();
  }
  return 0;
}
