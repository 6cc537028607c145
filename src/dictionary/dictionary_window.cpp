#include "dictionary/dictionary_window.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/files.h"
#include "core/text.h"
#include "dictionary/dictionary_index.h"
#include "lessons/lesson_file.h"
#include "lessons/lesson_sound.h"

namespace dictionary {

using ui::ControlKind;

DictionaryLayout dictionaryLayout(const texts::InterfaceTexts& t, int W, int H) {
  const int w = static_cast<int>(W / 1.4);
  const int h = static_cast<int>(H / 4.0 * 3.7);
  const int y1 = h / 20;
  const int y2 = y1 + 2 * (h / 16) + h / 5;
  const int y3 = y2 + 20 + h / 12;
  const int y4 = y3 + 20 + h / 12;
  const int y5 = y4 + 15 + h / 12;
  const int yb = h - h / 25 - 40;
  // The result boxes step down by a fixed gap plus a twelfth of the height, but are a tenth
  // (the Thai box a ninth) high: on a tall screen a box's frame would run through the next
  // box's title (the Thai box from about 600 pixels of screen height on, the others from
  // about 1300). Each ends where 640 x 480 leaves the Thai box's frame, 3 pixels above the next.
  auto upTo = [](int top, int height, int next) { return std::min(height, next - top - 3); };
  const int speakWidth = static_cast<int>(w / 3.1);
  const int rebuildWidth = w / 2;
  DictionaryLayout l;
  l.window = {(W - w) / 2, 5, w, h};
  l.controls = {
      {SearchGroup, ControlKind::Group, t.txtSearchLabel, {5, 5, w - 20, h / 3}},
      {SearchField, ControlKind::Edit, "", {15, h / 4, w - 40, h / 15}},
      {NativeOption, ControlKind::Radio, t.txtSearchNative, {25, y1, w / 2, h / 16}},
      {PhoneticOption, ControlKind::Radio, t.txtSearchPhonetic, {25, y1 + h / 16, w / 2, h / 16}},
      {ThaiOption, ControlKind::Radio, t.txtSearchThai, {25, y1 + 2 * (h / 16), w / 2, h / 16}},
      {NativeGroup, ControlKind::Group, t.txtResultNative, {5, y2, w - 20, upTo(y2, h / 10, y3)}},
      {NativeResult, ControlKind::Static, "", {15, y2 + 20, w - 40, h / 25}},
      {PhoneticGroup, ControlKind::Group, t.txtResultPhonetic, {5, y3, w - 20, upTo(y3, h / 10, y4)}},
      {PhoneticResult, ControlKind::Static, "", {15, y3 + 20, w - 40, h / 25}},
      {ThaiGroup, ControlKind::Group, t.txtResultThai, {5, y4, w - 20, upTo(y4, h / 9, y5)}},
      {ThaiResult, ControlKind::Static, "", {15, y4 + 15, w - 40, h / 15}},
      {RemarkGroup, ControlKind::Group, t.txtResultRemark, {5, y5, w - 20, h / 10}},
      {RemarkResult, ControlKind::Static, "", {15, y5 + 20, w - 40, h / 25}},
      {SpeakButton, ControlKind::Button, t.txtDictSpeak, {5, yb, speakWidth, h / 18}},
      {RebuildButton, ControlKind::Button, t.txtRebuildIndex, {5 + speakWidth, yb, rebuildWidth, h / 18}},
      {LeaveButton, ControlKind::Button, t.txtExitButton, {5 + speakWidth + rebuildWidth, yb, w / 7, h / 18}},
  };
  return l;
}

void openDictionaryWindow(program::Program& p) {
  const DictionaryLayout l = dictionaryLayout(p.texts, p.W, p.H);
  p.ui.fillBackdrop();
  p.ui.createWindow(DictionaryWindow, p.texts.txtDictionaryTitle, l.window);
  p.ui.addControls(DictionaryWindow, l.controls);
  // The search field does not scroll sideways: it takes only what fits its width.
  p.ui.setFitsWidth(DictionaryWindow, SearchField);
  p.ui.showWindow(DictionaryWindow);
  p.IndexBuiltThisVisit = false;
  if (!core::fileExists("D.DIC") && !p.IndexInMemory.contains("D.DIC")) buildDictionaryIndex(p);
  p.ui.setChecked(DictionaryWindow, NativeOption, true);
  p.SearchIndexName = p.UiLanguage;
  p.ui.setFont(DictionaryWindow, ThaiResult, ui::FontId::Thai);
  // A hit of an earlier visit must not be spoken before this visit has searched.
  p.SearchTerm.clear();
}

namespace {

void leaveDictionary(program::Program& p) {
  p.CommandWord = program::CmdStartPanel;
  p.ui.closeWindow(DictionaryWindow);
  p.open.startPanel(p);
}

void chooseSearchMode(program::Program& p, const std::string& indexName, ui::FontId font) {
  p.SearchIndexName = indexName;
  p.ui.setFont(DictionaryWindow, SearchField, font);
  p.ui.setText(DictionaryWindow, SearchField, "");
  p.ui.setFocus(DictionaryWindow, SearchField);
}

bool allDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

void showRecord(program::Program& p, const lessons::Record& record) {
  p.ui.setText(DictionaryWindow, ThaiResult, record[0]);
  const int group = lessons::languageGroup(p.UiLanguage);
  if (group < 0) return;
  p.ui.setText(DictionaryWindow, NativeResult, record[lessons::LessonEntry::nativeWordField(group)]);
  p.ui.setText(DictionaryWindow, PhoneticResult, record[lessons::LessonEntry::phoneticField(group)]);
  p.ui.setText(DictionaryWindow, RemarkResult, record[lessons::LessonEntry::remarkField(group)]);
}

// The bytes of the first `lines` lines of text, line feed included (all of it when it has
// fewer).
std::size_t linesLength(std::string_view text, std::size_t lines) {
  std::size_t end = 0;
  for (std::size_t found = 0; found < lines && end < text.size(); ++found) {
    const void* feed = std::memchr(text.data() + end, '\n', text.size() - end);
    end = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1 : text.size();
  }
  return end;
}

// The index file of the search mode, read no further than its lines. Only the nine names
// of the index are ever read: an interface language that is none of the four codes names no
// file (and no path). A file that has gone or is damaged is built again, as a missing
// "D.DIC" is when the window opens, but once per visit at most; "" when there is none.
// The index to search, its first IndexLineSlots lines: the one built in memory (a build
// writes no more lines), else IndexFile, which is read again, and its lines counted, only
// when another index is asked for or its file changed since it was read ("" when there is
// none).
std::string_view indexToSearch(program::Program& p) {
  const std::string name = p.SearchIndexName + ".DIC";
  if (std::none_of(IndexFiles.begin(), IndexFiles.end(), [&](const IndexFile& f) { return name == f.name; })) return {};
  // An index built in memory (the folder cannot be written) comes before an older file.
  if (const auto kept = p.IndexInMemory.find(name); kept != p.IndexInMemory.end()) return kept->second;
  core::FileStamp stamp = core::fileStamp(name);
  if (name == p.IndexFileName && stamp.size >= 0 && stamp == p.IndexFileStamp)
    return std::string_view(p.IndexFile).substr(0, p.IndexFileSearched);
  const auto read = [&] { return core::readRegularFileLines(name, program::Program::IndexLineSlots, MaxIndexFileBytes); };
  auto bytes = read();
  if (!bytes && !p.IndexBuiltThisVisit) {
    buildDictionaryIndex(p);
    stamp = core::fileStamp(name);
    bytes = read();
  }
  p.IndexFile = bytes ? std::move(*bytes) : std::string();
  p.IndexFileName = bytes ? name : std::string();
  p.IndexFileStamp = stamp;
  p.IndexFileSearched = linesLength(p.IndexFile, program::Program::IndexLineSlots);
  return std::string_view(p.IndexFile).substr(0, p.IndexFileSearched);
}

// The first line after line 1 that starts with term, without its line end; the lines are
// those core::textLines makes of the text. One pass of glibc's memmem for the term after a
// line feed, which unlike a search for the term's first byte does not stop at every line.
std::optional<std::string_view> firstLineStartingWith(std::string_view text, std::string_view term) {
  if (term.find('\n') != std::string_view::npos) return std::nullopt;  // no line holds a line feed
  if (text.empty()) return std::nullopt;  // no index (nor a pointer to its bytes for memmem)
  const std::string needle = "\n" + std::string(term);
  const auto find = [&](std::size_t from) -> std::size_t {
    const void* at = ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : text.size();
  };
  for (std::size_t at = find(0); at < text.size(); at = find(at + 1)) {
    const std::size_t start = at + 1;
    if (start == text.size()) break;  // a last line feed starts no line
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A term that ends in a carriage return may have matched the one dropped at a line's end.
    if (line.size() >= term.size()) return line;
  }
  return std::nullopt;
}

}  // namespace

void searchDictionary(program::Program& p) {
  const std::optional<std::string_view> hit = firstLineStartingWith(indexToSearch(p), p.SearchTerm);
  // Only a line that ends in a five-digit reference names an entry.
  if (!hit || hit->size() < 5 || !allDigits(hit->substr(hit->size() - 5))) {
    p.LessonStem.clear();
    p.FoundEntry.clear();
    return;
  }
  p.LessonStem = std::string(hit->substr(hit->size() - 5, 3));
  p.FoundEntry = std::string(hit->substr(hit->size() - 2));
  if (core::toNumber(p.LessonStem) == 0) return;
  // Read only, the entry's record alone: an index older than the lessons shows nothing and
  // leaves no file behind.
  lessons::Record record;
  if (!lessons::readLessonRecord(p.LessonStem, core::toNumber(p.FoundEntry), record)) return;
  showRecord(p, record);
}

void handleDictionaryEvent(program::Program& p, const ui::Event& e) {
  if (e.kind == ui::EventKind::Close) leaveDictionary(p);
  if (e.kind != ui::EventKind::Command) return;
  switch (e.control) {
    case LeaveButton: leaveDictionary(p); break;
    case NativeOption: chooseSearchMode(p, p.UiLanguage, ui::FontId::Ui); break;
    case PhoneticOption: chooseSearchMode(p, p.UiLanguage + "-PH", ui::FontId::Ui); break;
    case ThaiOption: chooseSearchMode(p, "TH", ui::FontId::Thai); break;
    case SearchField:
      p.SearchTerm = core::trim(p.ui.text(DictionaryWindow, SearchField));
      if (!p.SearchTerm.empty()) searchDictionary(p);
      break;
    case SpeakButton:
      if (p.SearchTerm.empty()) break;
      lessons::loadSoundIndex(p);
      lessons::playClip(p, core::toNumber(p.FoundEntry));
      p.ui.setFocus(DictionaryWindow, SearchField);
      break;
    case RebuildButton:
      buildDictionaryIndex(p);
      p.ui.setFocus(DictionaryWindow, SearchField);
      break;
    default: break;
  }
}

}  // namespace dictionary
