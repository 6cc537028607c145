// A program on the headless window services with a lesson in memory and its clips on disk,
// for the trainer's tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "lessons/lesson_sound.h"
#include "program/program.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"
#include "testing/test_program.h"
#include "texts/interface_texts.h"

namespace trainer::testing {


// The texts of entry i: the Thai script "thai<i>", and per language group g (D F G N) the
// transcription "ph<g><i>", the word "w<g><i>", "lit<g><i>" and "rem<g><i>".
inline std::string entryText(const char* what, int group, int i) {
  return std::string(what) + (group < 0 ? "" : std::string(1, "DFGN"[group])) + std::to_string(i);
}

// The sizes of the clips on disk: clip k is 20 + k bytes long, so a play names its clip.
inline int clipBytes(int k) { return 20 + k; }

// A lesson of n entries in memory and an archive of 120 clips for it on disk.
inline void setLesson(program::Program& p, int n) {
  for (int i = 0; i <= 100; ++i) p.LessonEntries[i] = {};
  for (int i = 1; i <= n; ++i) {
    auto& f = p.LessonEntries[i].field;
    f[0] = entryText("thai", -1, i);
    for (int g = 0; g < 4; ++g) {
      f[lessons::LessonEntry::phoneticField(g)] = entryText("ph", g, i);
      f[lessons::LessonEntry::nativeWordField(g)] = entryText("w", g, i);
      f[lessons::LessonEntry::literalField(g)] = entryText("lit", g, i);
      f[lessons::LessonEntry::remarkField(g)] = entryText("rem", g, i);
    }
  }
  p.entryCount = static_cast<std::int16_t>(n);
  p.LessonStem = "001";
  p.LessonLine = "001 : Test ";
  std::vector<std::string> clips;
  for (int k = 0; k < 120; ++k) clips.push_back(std::string(clipBytes(k), static_cast<char>(k)));
  fixture::writeClipArchive("001", clips);
  lessons::loadSoundIndex(p);
}

// The texts of the start-up language, the two openers that lead out of the trainer windows
// (they only say in the trace that they were called), and a lesson of n entries.
inline void prepare(program::Program& p, int n) {
  texts::loadInterfaceTexts(p.texts, p.UiLanguage);
  p.open.startPanel = [](program::Program& q) { program::traceLine(q, "opened start panel"); };
  p.open.lessonChoice = [](program::Program& q) { program::traceLine(q, "opened lesson choice"); };
  setLesson(p, n);
}

// The test program in a folder of its own, with the lesson of `prepare`.
struct Trainer : fixture::TestProgram {
  explicit Trainer(int entries = 10, std::uint64_t seed = 7, int w = 640, int h = 480)
      : fixture::TestProgram(w, h, seed) {
    prepare(p, entries);
  }
  // Clicks a control of the active window and hands the event to the handler.
  template <typename Handler>
  void click(Handler handler, int id) {
    services.click(id);
    handler(p, services.waitEvent());
  }
  // What a dump shows of one control; a control that is not there has id 0.
  ui::ControlState control(int window, int id) const {
    for (const ui::ControlState& c : services.windowState(window).controls)
      if (c.id == id) return c;
    return {};
  }
  fixture::TempDir dir;  // entered before the constructor's body writes the lesson's clips
};

}  // namespace trainer::testing
