// A clip in a sound archive that may be no wave data at all, or a wave file with any header:
// played through playClip and the desktop's SDL output, whose decoder and converter see the
// bytes as they stand.
#include <memory>

#include "core/files.h"
#include "testing/fuzz_support.h"
#include "lessons/lesson_sound.h"
#include "sound/sdl_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::enterScratchFolder();
  // One device for the whole run, as the program keeps it.
  static sound::SdlSound sdl;
  fuzz::writeInput("000.SND", data, size);
  const std::string index = std::to_string(size) + "\r\n";
  fuzz::writeInput("000.INX", reinterpret_cast<const std::uint8_t*>(index.data()), index.size());
  ui::HeadlessServices services(640, 480);
  auto p = std::make_unique<program::Program>(services, sdl, 1);
  p->LessonStem = "000";
  lessons::loadSoundIndex(*p);
  lessons::playClip(*p, 0);
  if (core::fileExists(lessons::tempClipName(p->TempClipCounter))) std::abort();
  return 0;
}
