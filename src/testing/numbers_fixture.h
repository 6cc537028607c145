// A headless program with a small sound archive "000" built in the test, for the tests of
// the number wording and the two trainers. What is heard is read back from the trace.
#pragma once

#include <string>
#include <vector>

#include "lessons/lesson_sound.h"
#include "program/program.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"
#include "testing/test_program.h"
#include "texts/interface_texts.h"

namespace numbers::testing {

// Writes 000.INX and 000.SND holding the given clips, clip k at index k.
inline void writeArchive000(const std::vector<std::string>& clips) { fixture::writeClipArchive("000", clips); }

// 32 clips, clip k being k + 1 bytes of value k, so every clip has its own size.
inline std::vector<std::string> sizedClips() {
  std::vector<std::string> clips;
  for (int k = 0; k < 32; ++k) clips.push_back(std::string(k + 1, static_cast<char>(k)));
  return clips;
}

// The test program in a folder of its own that holds those clips as lesson "000", with the
// start-up language's texts and the sound index of "000" loaded.
struct ProgramWith000 : fixture::TestProgram {
  explicit ProgramWith000(int w = 640, int h = 480) : fixture::TestProgram(w, h) {
    writeArchive000(sizedClips());
    texts::loadInterfaceTexts(p.texts, p.UiLanguage);
    p.LessonStem = "000";
    lessons::loadSoundIndex(p);
  }
  fixture::TempDir dir;  // entered before the constructor's body writes the archive
};

}  // namespace numbers::testing
