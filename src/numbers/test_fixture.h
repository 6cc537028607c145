// A headless program with a small sound archive "000" built in the test, for the tests of
// the number wording and the two trainers. What is heard is read back from the trace.
#pragma once

#include <string>
#include <vector>

#include "core/test_support.h"
#include "core/text.h"
#include "lessons/lesson_sound.h"
#include "program/program.h"
#include "texts/interface_texts.h"
#include "ui/headless/headless_services.h"

namespace numbers::testing {

struct CollectingTrace : core::testing::CollectedTrace {
  // The clip numbers of the "play K ..." lines, in order.
  std::vector<int> clips() const {
    std::vector<int> result;
    for (const std::string& l : lines)
      if (l.rfind("play ", 0) == 0) result.push_back(core::toNumber(l.substr(5)));
    return result;
  }
  std::vector<std::string> alerts() const {
    std::vector<std::string> result;
    for (const std::string& l : lines)
      if (l.rfind("alert ", 0) == 0) result.push_back(l);
    return result;
  }
  void clear() { lines.clear(); }
};

// Writes 000.INX and 000.SND holding the given clips, clip k at index k.
inline void writeArchive000(const std::vector<std::string>& clips) {
  std::string index, archive;
  for (const std::string& clip : clips) {
    index += std::to_string(clip.size()) + "\r\n";
    archive += clip;
  }
  core::testing::writeFile("000.INX", index);
  core::testing::writeFile("000.SND", archive);
}

// 32 clips, clip k being k + 1 bytes of value k, so every clip has its own size.
inline std::vector<std::string> sizedClips() {
  std::vector<std::string> clips;
  for (int k = 0; k < 32; ++k) clips.push_back(std::string(k + 1, static_cast<char>(k)));
  return clips;
}

// Stands in for the start panel the trainers return to.
inline void openMarkerPanel(program::Program& p) {
  p.ui.createWindow(1, "start", {0, 0, 10, 10});
  p.ui.showWindow(1);
}

struct TestProgram {
  explicit TestProgram(int w = 640, int h = 480) : services(w, h), p(services, sound, 7) {
    writeArchive000(sizedClips());
    services.setTrace(&trace);
    p.W = static_cast<std::int16_t>(w);
    p.H = static_cast<std::int16_t>(h);
    p.open.startPanel = openMarkerPanel;
    texts::loadInterfaceTexts(p.texts, p.UiLanguage);
    p.LessonStem = "000";
    lessons::loadSoundIndex(p);
  }
  core::testing::TempDir dir;  // first, so the archive is written into it
  ui::HeadlessServices services;
  CollectingTrace trace;
  sound::SilentSound sound;
  program::Program p;
};

}  // namespace numbers::testing
