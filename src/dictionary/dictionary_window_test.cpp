#include "dictionary/dictionary_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.h"
#include "testing/temp_dir.h"
#include "testing/trace_collector.h"
#include "testing/lesson_builder.h"
#include "ui/headless/headless_services.h"

namespace dictionary {
namespace {

using fixture::readFile;
using fixture::writeFile;
using namespace fixture;

// Keeps the bytes of every wave file handed to it.
struct HeardSound : sound::SoundOutput {
  std::vector<std::string> clips;
  void playFile(const std::string& file) override { clips.push_back(readFile(file)); }
};

void openEmptyStartPanel(program::Program& p) {
  p.ui.createWindow(1, "start", {0, 0, 10, 10});
  p.ui.showWindow(1);
}

struct Fixture {
  explicit Fixture(const std::string& language = "D") : services(640, 480), p(services, sound, 7) {
    services.setTrace(&trace);
    p.W = 640;
    p.H = 480;
    p.UiLanguage = language;
    p.texts.txtIndexBuilding = "building";
    p.texts.txtPleaseWait = "wait";
    p.open.startPanel = openEmptyStartPanel;
    p.CommandWord = program::CmdDictionary;
  }
  // Passes on every event the user's actions queued, as the main loop does while the
  // dictionary is active.
  void handleAll() {
    while (services.hasEvent() && p.CommandWord == program::CmdDictionary) handleDictionaryEvent(p, services.waitEvent());
  }
  void type(const std::string& text) {
    services.type(SearchField, text);
    handleAll();
  }
  void retype(const std::string& text) {
    services.paste(SearchField, text);
    handleAll();
  }
  std::string shown(int id) const { return services.text(DictionaryWindow, id); }
  const ui::ControlState& control(int id) {
    state = services.windowState(DictionaryWindow);
    for (const ui::ControlState& c : state.controls)
      if (c.id == id) return c;
    static const ui::ControlState none;
    return none;
  }
  HeardSound sound;
  ui::HeadlessServices services;
  program::Program p;
  fixture::CollectedTrace trace;
  ui::WindowState state;
};

// Lessons 3 and 12 of the search tests; a wave-like clip per entry that names it.
const std::string Clip5 = "RIFF clip of Kaffee", Clip7 = "RIFF clip of Katze";
void writeLessons() {
  std::vector<Words> three(5);
  three[1] = {.thai = "\xA1\xA1", .dPh = "thii", .d = "", .dRemark = "no German word"};
  three[4] = {.thai = "\xA1\xE1\xBF", .dPh = "kaafee", .d = "Kaffee", .gbPh = "gaafae", .gb = "coffee",
              .dRemark = "heiss", .gbRemark = "hot"};
  writeFile("003.DAT", lessonBytes(WordTitle, three));
  std::vector<Words> twelve(7);
  twelve[6] = {.thai = "\xE1\xC1\xC7", .dPh = "maeo", .d = "  Katze", .gbPh = "maew", .gb = "cat",
               .dRemark = "miaut", .gbRemark = "meows"};
  writeFile("012.DAT", lessonBytes(WordTitle, twelve));
  fixture::writeClipArchive("012", {"", "0", "1", "2", "3", "4", "5", Clip7});
  fixture::writeClipArchive("003", {"", "0", "1", "2", "3", Clip5});
}

TEST(DictionaryLayoutTest, At640x480) {
  texts::InterfaceTexts t;
  const DictionaryLayout l = dictionaryLayout(t, 640, 480);
  EXPECT_EQ(l.window, (ui::Rect{91, 5, 457, 444}));
  const struct {
    int id;
    ui::Rect rect;
    bool tabStop;
  } expected[] = {
      {800, {5, 5, 437, 148}, false},   {804, {15, 111, 417, 29}, true},  {801, {25, 22, 228, 27}, true},
      {802, {25, 49, 228, 27}, true},   {803, {25, 76, 228, 27}, true},   {805, {5, 164, 437, 44}, false},
      {806, {15, 184, 417, 17}, false}, {807, {5, 221, 437, 44}, false},  {808, {15, 241, 417, 17}, false},
      {809, {5, 278, 437, 49}, false},  {810, {15, 293, 417, 29}, false}, {811, {5, 330, 437, 44}, false},
      {812, {15, 350, 417, 17}, false}, {821, {5, 387, 147, 24}, true},   {822, {152, 387, 228, 24}, true},
      {2, {380, 387, 65, 24}, true},
  };
  ASSERT_EQ(l.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < l.controls.size(); ++i) {
    EXPECT_EQ(l.controls[i].id, expected[i].id) << i;
    EXPECT_EQ(l.controls[i].rect, expected[i].rect) << expected[i].id;
    EXPECT_EQ(ui::isTabStop(l.controls[i].kind), expected[i].tabStop) << expected[i].id;
  }
}

TEST(DictionaryLayoutTest, WindowAtOtherScreens) {
  texts::InterfaceTexts t;
  EXPECT_EQ(dictionaryLayout(t, 800, 600).window, (ui::Rect{114, 5, 571, 555}));
  EXPECT_EQ(dictionaryLayout(t, 1024, 768).window, (ui::Rect{146, 5, 731, 710}));
}

// The result boxes stand one below the other at every screen size, each frame clear of the
// next box's title, and each result field inside its box.
TEST(DictionaryLayoutTest, ResultBoxesDoNotOverlap) {
  texts::InterfaceTexts t;
  const std::pair<int, int> screens[] = {{640, 480},  {800, 600},   {1024, 768},  {1280, 1024},
                                         {1366, 768}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
  const int boxes[] = {805, 807, 809, 811};
  for (const auto& [W, H] : screens) {
    const DictionaryLayout l = dictionaryLayout(t, W, H);
    auto rect = [&](int id) {
      for (const ui::ControlRow& c : l.controls)
        if (c.id == id) return c.rect;
      ADD_FAILURE() << "no control " << id;
      return ui::Rect{};
    };
    for (std::size_t k = 0; k < std::size(boxes); ++k) {
      const ui::Rect box = rect(boxes[k]), field = rect(boxes[k] + 1);
      EXPECT_LE(field.y + field.h, box.y + box.h) << W << "x" << H << ": field " << boxes[k] + 1;
      if (k + 1 < std::size(boxes))
        EXPECT_LT(box.y + box.h, rect(boxes[k + 1]).y) << W << "x" << H << ": box " << boxes[k] << " runs into "
                                                       << boxes[k + 1];
    }
  }
}

TEST(DictionaryWindowTest, OpensWithNativeModeAndNoSearchTerm) {
  fixture::TempDir dir;
  writeFile("D.DIC", "\r\n");
  Fixture f("GB");
  f.p.SearchTerm = "left from before";
  f.p.SearchIndexName = "TH";
  openDictionaryWindow(f.p);
  EXPECT_TRUE(f.control(NativeOption).checked);
  EXPECT_FALSE(f.control(ThaiOption).checked);
  EXPECT_TRUE(f.control(SearchField).focused);
  EXPECT_EQ(f.control(SearchField).font, ui::FontId::System);
  EXPECT_EQ(f.control(ThaiResult).font, ui::FontId::Thai);
  EXPECT_EQ(f.control(NativeResult).font, ui::FontId::System);
  EXPECT_EQ(f.p.SearchIndexName, "GB");
  EXPECT_EQ(f.p.SearchTerm, "");
  EXPECT_EQ(f.p.TranslationDirection, program::Direction::ThaiToNative);
  EXPECT_EQ(f.trace.lines, (std::vector<std::string>{"open 8 \"\" 91 5 457 444"}));
  // The speak button does nothing before a search.
  f.services.click(SpeakButton);
  f.handleAll();
  EXPECT_TRUE(f.sound.clips.empty());
}

TEST(DictionaryWindowTest, BuildsTheIndexWhenGermanIndexIsMissing) {
  fixture::TempDir dir;
  writeLessons();
  writeFile("001.DAT", germanLesson(WordTitle, {"Apfel"}));
  writeFile("002.DAT", germanLesson("Zahlen", {"eins"}));
  Fixture f;
  openDictionaryWindow(f.p);
  ASSERT_GE(f.trace.lines.size(), 12u);
  EXPECT_EQ(f.trace.lines[0], "open 8 \"\" 91 5 457 444");
  EXPECT_EQ(f.trace.lines[1], "progress \"|building||wait\"");
  EXPECT_EQ(f.trace.lines[11], "progress end");
  EXPECT_EQ(readFile("D.DIC"), "\r\n00301\r\n00302\r\n00303\r\n00304\r\nApfel00101\r\nKaffee00305\r\n");
}

TEST(DictionaryWindowTest, SearchesByPrefix) {
  fixture::TempDir dir;
  writeLessons();
  writeFile("D.DIC", "\r\n00302\r\nKaffee00305\r\nKatze01207\r\n");
  Fixture f;
  openDictionaryWindow(f.p);
  const std::string kaffee = field("Kaffee"), katze = field("  Katze");
  // Each step types at the end of what is in the field, or replaces it (paste).
  const struct {
    const char* how;
    const char* text;
    const char *stem, *entry;
    std::string native;
  } steps[] = {
      {"type", "K", "003", "05", kaffee},  {"type", "a", "003", "05", kaffee},
      {"type", "t", "012", "07", katze},   {"paste", "katze", "", "", katze},  // case counts: no hit
      {"paste", "  Katze", "012", "07", katze}, {"paste", "Katze1", "", "", katze},
      {"paste", "Kaffee", "003", "05", kaffee}, {"paste", "Katze0", "012", "07", katze},
      {"paste", "0030", "003", "02", field("")},  // digits find the entry without a German word
  };
  for (const auto& s : steps) {
    if (std::string(s.how) == "type")
      f.type(s.text);
    else
      f.retype(s.text);
    EXPECT_EQ(f.p.LessonStem, s.stem) << s.text;
    EXPECT_EQ(f.p.FoundEntry, s.entry) << s.text;
    EXPECT_EQ(f.shown(NativeResult), s.native) << s.text;
  }
  EXPECT_EQ(f.shown(PhoneticResult), field("thii"));
  EXPECT_EQ(f.shown(ThaiResult), field("\xA1\xA1"));
  EXPECT_EQ(f.shown(RemarkResult), field("no German word"));
  EXPECT_FALSE(core::fileExists("000.DAT"));
}

// The search finds lines in the file's bytes in place; what counts as a line is what
// core::textLines makes of them, and only the first 15,001 lines are looked through.
TEST(DictionaryWindowTest, LinesAreFoundInTheBytesAsTheyAreSplit) {
  std::string filled = "\n", onlyLineFeeds(15000, '\n');
  for (int i = 1; i < 15000; ++i) filled += "x00101\n";
  const struct {
    std::string index, term, hit;  // hit: the reference found, "" for none
  } cases[] = {
      {"\r\nKatze01207\r\n", "Katze", "01207"},
      {"Katze01207\r\nKaffee00305\r\n", "Ka", "00305"},  // line 1 is never a hit
      {"Katze01207\r\nKaffee00305\r\n", "Katze", ""},
      {"\r\nab00101\r\n", "ab00101\r", ""},              // the carriage return before the end is not the line's
      {"\r\nab\r00101\r\n", "ab\r", "00101"},            // one inside the line is
      {"\r\nab00101", "ab", "00101"},                     // a last line without its end
      {"\r\nab00101\r", "ab00101\r", ""},
      {"\r\nab00101\r\nc00202\r\n", "00101\r\nc", ""},  // no term runs over into the next line
      {"\r\n\r\n00303\r\n", "0", "00303"},              // an empty line holds nothing to match
      {filled + "hit00202\n", "hit", "00202"},             // line 15,001 is searched
      {filled + "x00101\nhit00202\n", "hit", ""},         // line 15,002 is not
      {onlyLineFeeds + "hit00202", "hit", "00202"},
      {onlyLineFeeds + "\nhit00202", "hit", ""},
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    writeFile("D.DIC", c.index);
    Fixture f;
    f.p.SearchIndexName = "D";
    f.p.SearchTerm = c.term;
    searchDictionary(f.p);
    EXPECT_EQ(f.p.LessonStem + f.p.FoundEntry, c.hit) << c.term << " in " << c.index.substr(0, 40);
    EXPECT_EQ(f.p.IndexFile, c.index);  // the file last read is kept
  }
}

// The index is read at the first search and kept while its file stays as it was.
TEST(DictionaryWindowTest, TheIndexIsReadAgainOnlyWhenItsFileChanged) {
  fixture::TempDir dir;
  writeFile("D.DIC", "\r\nhund00101\r\n");
  Fixture f;
  f.p.SearchIndexName = "D";
  f.p.SearchTerm = "hund";
  searchDictionary(f.p);
  EXPECT_EQ(f.p.LessonStem + f.p.FoundEntry, "00101");
  // What was read is searched again, not the file: a hit only the kept bytes hold is found.
  f.p.IndexFile = "\r\nhund00202\r\n";
  searchDictionary(f.p);
  EXPECT_EQ(f.p.LessonStem + f.p.FoundEntry, "00202");
  // A new file (as a rebuild writes it) is read.
  writeFile("D.new", "\r\nhund00303\r\n");
  std::filesystem::rename("D.new", "D.DIC");
  searchDictionary(f.p);
  EXPECT_EQ(f.p.LessonStem + f.p.FoundEntry, "00303");
  // So is another index.
  writeFile("F.DIC", "\r\nhund00404\r\n");
  f.p.SearchIndexName = "F";
  searchDictionary(f.p);
  EXPECT_EQ(f.p.LessonStem + f.p.FoundEntry, "00404");
}

TEST(DictionaryWindowTest, BlankTermStartsNoSearch) {
  fixture::TempDir dir;
  writeLessons();
  writeFile("D.DIC", "\r\nKatze01207\r\n");
  Fixture f;
  openDictionaryWindow(f.p);
  f.retype("Katze");
  std::remove("D.DIC");  // a search now would build the index
  f.retype("   ");
  EXPECT_EQ(f.p.SearchTerm, "");
  EXPECT_EQ(f.p.LessonStem, "012");
  EXPECT_EQ(f.shown(NativeResult), field("  Katze"));
  EXPECT_FALSE(core::fileExists("D.DIC"));
  f.services.click(SpeakButton);
  f.handleAll();
  EXPECT_TRUE(f.sound.clips.empty());
}

TEST(DictionaryWindowTest, EnglishModesReadTheirFilesAndShowTheEnglishFields) {
  fixture::TempDir dir;
  writeLessons();
  writeFile("D.DIC", "\r\n");
  writeFile("GB.DIC", "\r\ncat01207\r\ncoffee00305\r\n");
  writeFile("GB-PH.DIC", "\r\ngaafae00305\r\nmaew01207\r\n");
  Fixture f("GB");
  openDictionaryWindow(f.p);
  f.type("co");
  EXPECT_EQ(f.shown(NativeResult), field("coffee"));
  EXPECT_EQ(f.shown(PhoneticResult), field("gaafae"));
  EXPECT_EQ(f.shown(ThaiResult), field("\xA1\xE1\xBF"));
  EXPECT_EQ(f.shown(RemarkResult), field("hot"));
  f.services.click(PhoneticOption);
  f.handleAll();
  EXPECT_EQ(f.p.SearchIndexName, "GB-PH");
  f.type("m");
  EXPECT_EQ(f.shown(NativeResult), field("cat"));
  EXPECT_EQ(f.shown(RemarkResult), field("meows"));
}

TEST(DictionaryWindowTest, ChoosingAModeEmptiesTheFieldAndKeepsTheResult) {
  fixture::TempDir dir;
  writeLessons();
  writeFile("D.DIC", "\r\nKatze01207\r\n");
  writeFile("TH.DIC", "\r\n\xA1\xE1\xBF" "00305\r\n\xE1\xC1\xC7" "01207\r\n");
  Fixture f;
  openDictionaryWindow(f.p);
  f.type("Ka");
  const struct {
    int option;
    const char* index;
    ui::FontId font;
  } modes[] = {{ThaiOption, "TH", ui::FontId::Thai}, {PhoneticOption, "D-PH", ui::FontId::Ui},
               {NativeOption, "D", ui::FontId::Ui}};
  for (const auto& m : modes) {
    f.services.click(m.option);
    f.handleAll();
    EXPECT_EQ(f.p.SearchIndexName, m.index);
    EXPECT_EQ(f.control(SearchField).font, m.font) << m.index;
    EXPECT_TRUE(f.control(SearchField).focused) << m.index;
    EXPECT_EQ(f.shown(SearchField), "") << m.index;
    EXPECT_EQ(f.p.LessonStem, "012") << m.index;
    EXPECT_EQ(f.shown(NativeResult), field("  Katze")) << m.index;
  }
  // Thai mode compares the Thai bytes.
  f.services.click(ThaiOption);
  f.handleAll();
  f.type("\xA1");
  EXPECT_EQ(f.p.LessonStem, "003");
  EXPECT_EQ(f.shown(NativeResult), field("Kaffee"));
}

TEST(DictionaryWindowTest, HitsThatNameNoEntryShowNothing) {
  const struct {
    const char* line;
    const char *stem, *entry;
  } cases[] = {
      {"Ab00007", "000", "07"},  // lesson 000 holds no words
      {"Ac09901", "099", "01"},  // no such lesson file
      {"Ad01299", "012", "99"},  // no such record
      {"Ae0x207", "", ""},       // not a reference
      {"Af12", "", ""},          // too short for one
  };
  for (const auto& c : cases) {
    fixture::TempDir dir;
    writeLessons();
    writeFile("D.DIC", std::string("\r\nAa01207\r\n") + c.line + "\r\n");
    Fixture f;
    openDictionaryWindow(f.p);
    f.retype("Aa");
    f.retype(std::string(c.line).substr(0, 2));
    EXPECT_EQ(f.p.LessonStem, c.stem) << c.line;
    EXPECT_EQ(f.p.FoundEntry, c.entry) << c.line;
    EXPECT_EQ(f.shown(NativeResult), field("  Katze")) << c.line;
    EXPECT_FALSE(core::fileExists("099.DAT")) << c.line;
    EXPECT_EQ(readFile("012.DAT").size(), 8u * 1088) << c.line;
  }
}

TEST(DictionaryWindowTest, MissingIndexOfTheModeIsBuiltFirst) {
  fixture::TempDir dir;
  writeFile("001.DAT", lessonBytes(WordTitle, {{.thai = "\xA1\xA2", .d = "Katze"}}));
  writeFile("D.DIC", "\r\nKatze00101\r\n");
  Fixture f;
  openDictionaryWindow(f.p);
  f.services.click(ThaiOption);
  f.handleAll();
  f.type("\xA1");
  EXPECT_EQ(readFile("TH.DIC"), "\r\n\xA1\xA2" "00101\r\n");
  EXPECT_EQ(f.p.LessonStem, "001");
  EXPECT_EQ(f.shown(NativeResult), field("Katze"));
  EXPECT_EQ(f.trace.lines[1], "progress \"|building||wait\"");
}

// The interface language from the settings file names an index file only when it is one of
// the four codes: another value never reaches a file name, builds nothing and finds nothing
// in the native and phonetic modes, while the Thai mode works as ever.
TEST(DictionaryWindowTest, AnUnknownLanguageNamesNoIndexFile) {
  fixture::TempDir dir;
  ::mkdir("data", 0755);
  writeFile("secret.DIC", "\r\nsecret00101\r\n");
  ASSERT_EQ(::chdir("data"), 0);
  writeFile("001.DAT", lessonBytes(WordTitle, {{.thai = "\xA1\xA2", .d = "Katze"}}));
  for (const char* language : {"../secret", "XX", ""}) {
    Fixture f(language);
    openDictionaryWindow(f.p);  // builds the nine files: "D.DIC" is missing the first time
    f.trace.take();
    for (const char* typed : {"s", "K", "0"}) {
      f.type(typed);
      EXPECT_EQ(f.p.LessonStem, "") << language << ", typed " << typed;
    }
    f.services.click(PhoneticOption);
    f.handleAll();
    f.type("s");
    EXPECT_EQ(f.p.LessonStem, "") << language;
    EXPECT_EQ(f.trace.take("progress"), std::vector<std::string>{}) << language << ": an index was built";
    f.services.click(ThaiOption);
    f.handleAll();
    f.type("\xA1");
    EXPECT_EQ(f.p.LessonStem, "001") << language;
  }
}

TEST(DictionaryWindowTest, SpeaksTheHitAndIsSilentAfterARebuild) {
  fixture::TempDir dir;
  writeLessons();
  writeFile("D.DIC", "\r\nKaffee00305\r\nKatze01207\r\n");
  Fixture f;
  openDictionaryWindow(f.p);
  f.type("Kat");
  f.services.click(SpeakButton);
  f.handleAll();
  EXPECT_EQ(f.sound.clips, (std::vector<std::string>{Clip7}));
  EXPECT_TRUE(f.control(SearchField).focused);
  f.retype("Kaf");
  f.services.click(SpeakButton);
  f.handleAll();
  EXPECT_EQ(f.sound.clips, (std::vector<std::string>{Clip7, Clip5}));
  // A search without a hit forgets the entry shown.
  f.retype("Kx");
  f.services.click(SpeakButton);
  f.handleAll();
  EXPECT_EQ(f.sound.clips.size(), 2u);
  f.retype("Kat");
  f.services.click(RebuildButton);
  f.handleAll();
  EXPECT_EQ(f.p.LessonStem, "000");
  EXPECT_EQ(f.shown(NativeResult), field("  Katze"));
  EXPECT_TRUE(f.control(SearchField).focused);
  // The speak button pressed without leaving the search field (a key) plays nothing now.
  handleDictionaryEvent(f.p, ui::Event{ui::EventKind::Command, DictionaryWindow, SpeakButton});
  EXPECT_EQ(f.sound.clips.size(), 2u);
}

TEST(DictionaryWindowTest, LeaveButtonEscapeAndCloseBoxReturnToTheStartPanel) {
  for (const char* how : {"button", "escape", "close"}) {
    fixture::TempDir dir;
    writeFile("D.DIC", "\r\n");
    Fixture f;
    openDictionaryWindow(f.p);
    if (std::string(how) == "button") f.services.click(LeaveButton);
    if (std::string(how) == "escape") f.services.key("Escape");
    if (std::string(how) == "close") f.services.close();
    f.handleAll();
    EXPECT_EQ(f.p.CommandWord, program::CmdStartPanel) << how;
    EXPECT_FALSE(f.services.isOpen(DictionaryWindow)) << how;
    EXPECT_TRUE(f.services.isOpen(1)) << how;
  }
}

}  // namespace
}  // namespace dictionary
