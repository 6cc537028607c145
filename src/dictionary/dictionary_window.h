// The dictionary window (window 8): looks a word up in the index by native word, phonetic
// transcription or Thai script, shows the first entry that begins with it and speaks it.
#pragma once

#include <string>
#include <vector>

#include "program/program.h"
#include "ui/window_services.h"

namespace dictionary {

constexpr int DictionaryWindow = 8;
// Control ids.
enum : int {
  SearchGroup = 800,
  NativeOption = 801,
  PhoneticOption = 802,
  ThaiOption = 803,
  SearchField = 804,
  NativeGroup = 805,
  NativeResult = 806,
  PhoneticGroup = 807,
  PhoneticResult = 808,
  ThaiGroup = 809,
  ThaiResult = 810,
  RemarkGroup = 811,
  RemarkResult = 812,
  SpeakButton = 821,
  RebuildButton = 822,
  LeaveButton = ui::LeaveButton,
};

struct DictionaryLayout {
  ui::Rect window;
  std::vector<ui::ControlRow> controls;  // in creation (= tab) order
};
DictionaryLayout dictionaryLayout(const texts::InterfaceTexts& t, int W, int H);

void openDictionaryWindow(program::Program& p);
void handleDictionaryEvent(program::Program& p, const ui::Event& e);
// Looks SearchTerm up in the index named by SearchIndexName and shows the first hit.
void searchDictionary(program::Program& p);

}  // namespace dictionary
