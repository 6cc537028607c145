#include "trainer/learn_window.h"

#include <gtest/gtest.h>

#include <set>

#include "testing/trainer_test_support.h"

namespace trainer {
namespace {

using testing::Trainer;
using testing::entryText;
using ui::FontId;

constexpr int German = 0;

void enter(Trainer& t) {
  t.p.CommandWord = program::CmdLearn;
  enterLearnMode(t.p);
}

std::string word(Trainer& t, int k) { return t.services.text(LearnWindow, 200 + k); }

// The captions of the seven word buttons.
std::vector<std::string> words(Trainer& t) {
  std::vector<std::string> w;
  for (int k = 1; k <= 7; ++k) w.push_back(word(t, k));
  return w;
}

// The captions of a lesson-order page starting at entry first, German transcriptions.
std::vector<std::string> orderedPage(int first, int entryCount) {
  std::vector<std::string> w;
  for (int e = first; e < first + 7; ++e) w.push_back(e <= entryCount ? entryText("ph", German, e) : "");
  return w;
}

TEST(LearnWindow, LayoutAt640x480) {
  Trainer t;
  t.p.EntryOrder = "geordnet";
  enter(t);
  const ui::WindowState w = t.services.windowState(LearnWindow);
  EXPECT_EQ(w.title, "Vocarro212 (Vokabel lernen)");
  EXPECT_EQ(w.outer, (ui::Rect{8, 5, 624, 440}));
  const struct {
    int id;
    ui::ControlKind kind;
    ui::Rect rect;
    FontId font;
    const char* text;
  } expected[] = {
      {200, ui::ControlKind::Group, {5, 3, 400, 244}, FontId::Ui, " Thai : "},
      {201, ui::ControlKind::Button, {15, 22, 380, 31}, FontId::Ui, "phD1"},
      {202, ui::ControlKind::Button, {15, 53, 380, 31}, FontId::Ui, "phD2"},
      {203, ui::ControlKind::Button, {15, 84, 380, 31}, FontId::Ui, "phD3"},
      {204, ui::ControlKind::Button, {15, 115, 380, 31}, FontId::Ui, "phD4"},
      {205, ui::ControlKind::Button, {15, 146, 380, 31}, FontId::Ui, "phD5"},
      {206, ui::ControlKind::Button, {15, 177, 380, 31}, FontId::Ui, "phD6"},
      {207, ui::ControlKind::Button, {15, 208, 380, 31}, FontId::Ui, "phD7"},
      {218, ui::ControlKind::Group, {5, 251, 604, 48}, FontId::Ui, " Deutsch : "},
      {219, ui::ControlKind::Static, {15, 268, 584, 29}, FontId::Ui, ""},
      {220, ui::ControlKind::Group, {5, 303, 604, 36}, FontId::Ui, " w\xF6rtlich : "},
      {221, ui::ControlKind::Static, {15, 318, 584, 18}, FontId::Ui, ""},
      {222, ui::ControlKind::Group, {5, 341, 604, 36}, FontId::Ui, " Bemerkung : "},
      {223, ui::ControlKind::Static, {15, 357, 584, 18}, FontId::Ui, ""},
      {211, ui::ControlKind::Button, {5, 382, 39, 27}, FontId::Ui, "  &< "},
      {212, ui::ControlKind::Button, {44, 382, 39, 27}, FontId::Ui, " &> "},
      {213, ui::ControlKind::Button, {83, 382, 113, 27}, FontId::Ui, "Thaischrift"},
      {214, ui::ControlKind::Button, {196, 382, 124, 27}, FontId::Ui, "Deutsch/Thai"},
      {215, ui::ControlKind::Button, {320, 382, 124, 27}, FontId::Ui, "ungeordnet"},
      {216, ui::ControlKind::Button, {444, 382, 113, 27}, FontId::Ui, "Lektion Laden"},
      {2, ui::ControlKind::Button, {557, 382, 56, 27}, FontId::Ui, "Ende"},
      {224, ui::ControlKind::Group, {416, 3, 195, 93}, FontId::Ui, " Lektion : "},
      {225, ui::ControlKind::Static, {426, 22, 155, 46}, FontId::Ui, "001 : Test"},
  };
  const ui::WindowState s = t.services.windowState(LearnWindow);
  ASSERT_EQ(s.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < s.controls.size(); ++i) {
    const ui::ControlState& c = s.controls[i];
    EXPECT_EQ(c.id, expected[i].id) << i;
    EXPECT_EQ(c.kind, expected[i].kind) << c.id;
    EXPECT_EQ(c.rect, expected[i].rect) << c.id;
    EXPECT_EQ(c.font, expected[i].font) << c.id;
    EXPECT_EQ(c.text, expected[i].text) << c.id;
    EXPECT_EQ(c.focused, c.id == 201) << c.id;
  }
}

// A screen reader hears each word button as the Thai script with its transcription, in
// either display mode, an empty position by its group's caption, and the page buttons by
// what they do; the translation field says the Thai side when the direction is reversed.
TEST(LearnWindow, WhatAScreenReaderIsTold) {
  using namespace learn;
  Trainer t(10);
  t.p.EntryOrder = "geordnet";
  enter(t);
  auto said = [&t](int id) { return t.control(LearnWindow, id).spokenName; };
  auto thai = [](int e) { return entryText("thai", -1, e) + " (" + entryText("ph", German, e) + ")"; };
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(said(200 + k), thai(k)) << k;
  EXPECT_EQ(said(PreviousPage), "vorige Seite");
  EXPECT_EQ(said(NextPage), "nächste Seite");
  t.click(handleLearnEvent, DisplayToggle);
  ASSERT_EQ(word(t, 1), entryText("thai", -1, 1));
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(said(200 + k), thai(k)) << k;
  t.click(handleLearnEvent, NextPage);
  EXPECT_EQ(said(203), thai(10));
  EXPECT_EQ(said(204), "") << "an empty position";
  t.click(handleLearnEvent, DirectionToggle);
  EXPECT_EQ(said(201), "");
  t.click(handleLearnEvent, 201);
  EXPECT_EQ(said(TranslationField), thai(8));
}

TEST(LearnWindow, PagingInLessonOrder) {
  const struct {
    int entries;
    int press;  // 0: the first page
    int pageStart;
  } steps[] = {
      {10, 0, 1}, {10, 212, 8}, {10, 212, 8}, {10, 211, 1}, {10, 211, 1},
      {14, 0, 1}, {14, 212, 8}, {14, 212, 8}, {15, 0, 1},   {15, 212, 8}, {15, 212, 15}, {15, 211, 8},
      {0, 0, 1},  {0, 212, 1},  {0, 211, 1},
  };
  std::unique_ptr<Trainer> t;
  for (const auto& s : steps) {
    if (s.press == 0) {
      t.reset();  // each keeps a working folder of its own
      t = std::make_unique<Trainer>(s.entries);
      t->p.EntryOrder = "geordnet";
      enter(*t);
    } else {
      t->click(handleLearnEvent, s.press);
    }
    EXPECT_EQ(t->p.PageStart, s.pageStart) << s.entries << " " << s.press;
    EXPECT_EQ(words(*t), orderedPage(s.pageStart, s.entries)) << s.entries << " " << s.press;
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(t->p.PageSlots[k], s.pageStart + k - 1);
  }
}

TEST(LearnWindow, RandomPagesHoldDistinctEntries) {
  for (int entries : {7, 10, 100}) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
      Trainer t(entries, seed);
      enter(t);
      for (int press : {211, 212, 212, 211}) {
        std::set<int> page;
        for (int k = 1; k <= 7; ++k) {
          const int e = t.p.PageSlots[k];
          ASSERT_GE(e, 1);
          ASSERT_LE(e, entries);
          EXPECT_EQ(word(t, k), entryText("ph", German, e));
          page.insert(e);
          seen.insert(e);
        }
        EXPECT_EQ(page.size(), 7u) << "seed " << seed;
        t.click(handleLearnEvent, press);
      }
    }
    // The draw reaches every entry of the lesson.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(entries)) << entries;
  }
}

TEST(LearnWindow, ShortLessonInRandomOrderFillsWhatItHas) {
  for (int entries : {0, 1, 3, 6}) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      Trainer t(entries, seed);
      enter(t);
      std::set<int> page;
      for (int k = 1; k <= 7; ++k) {
        const int e = t.p.PageSlots[k];
        if (k <= entries) {
          page.insert(e);
          EXPECT_EQ(word(t, k), entryText("ph", German, e));
        } else {
          EXPECT_EQ(e, 0);
          EXPECT_EQ(word(t, k), "");
        }
      }
      std::set<int> all;
      for (int e = 1; e <= entries; ++e) all.insert(e);
      EXPECT_EQ(page, all) << entries << " seed " << seed;
    }
  }
}

TEST(LearnWindow, RandomPagesChangeOnEveryTurnEvenOnTheFirstPage) {
  Trainer t(100, 3);
  enter(t);
  std::set<std::vector<std::string>> pages = {words(t)};
  for (int i = 0; i < 5; ++i) {
    t.click(handleLearnEvent, 211);
    EXPECT_EQ(t.p.PageStart, 1);
    pages.insert(words(t));
  }
  EXPECT_EQ(pages.size(), 6u);
}

TEST(LearnWindow, OrderToggleKeepsThePageAndAppliesFromTheNextTurn) {
  Trainer t(30, 5);
  enter(t);
  const auto randomPage = words(t);
  t.click(handleLearnEvent, 201);
  ASSERT_NE(t.services.text(LearnWindow, 219), "");
  t.click(handleLearnEvent, 215);
  EXPECT_EQ(t.p.EntryOrder, "geordnet");
  EXPECT_EQ(t.services.text(LearnWindow, 215), "ungeordnet");
  EXPECT_EQ(words(t), randomPage);
  for (int id : {219, 221, 223}) EXPECT_EQ(t.services.text(LearnWindow, id), "") << id;
  t.click(handleLearnEvent, 212);
  EXPECT_EQ(words(t), orderedPage(8, 30));
  t.click(handleLearnEvent, 215);
  EXPECT_EQ(t.p.EntryOrder, "ungeordnet");
  EXPECT_EQ(t.services.text(LearnWindow, 215), "geordnet");
  EXPECT_EQ(words(t), orderedPage(8, 30));
  t.click(handleLearnEvent, 212);
  EXPECT_NE(words(t), orderedPage(15, 30));
}

// Display and direction: what the word buttons and a click show, with which font.
// Most word lists from elsewhere have no transcription: where it is empty the word buttons and
// the translation field show the Thai script, in the Thai font, whatever the display setting.
TEST(LearnWindow, AnEntryWithoutTranscriptionShowsItsThaiScript) {
  const struct {
    std::vector<int> presses;
    bool scriptForAll;  // the display shows the Thai script anyway
  } cases[] = {{{}, false}, {{213}, true}, {{213, 213}, false}};
  for (const auto& c : cases) {
    Trainer t;
    // Entries 1, 3, 5, ... have no German transcription.
    for (int e = 1; e <= 10; e += 2) t.p.LessonEntries[e].field[1].clear();
    t.p.EntryOrder = "geordnet";
    enter(t);
    for (int press : c.presses) t.click(handleLearnEvent, press);
    for (int k = 1; k <= 7; ++k) {
      const bool script = c.scriptForAll || k % 2 == 1;
      EXPECT_EQ(word(t, k), script ? entryText("thai", -1, k) : entryText("ph", German, k)) << k;
      EXPECT_EQ(t.control(LearnWindow, 200 + k).font, script ? FontId::Thai : FontId::Ui) << k;
    }
  }
  // The other way round the Thai side is the translation below.
  Trainer t;
  t.p.LessonEntries[1].field[1].clear();
  t.p.EntryOrder = "geordnet";
  enter(t);
  t.click(handleLearnEvent, 214);
  t.click(handleLearnEvent, 201);
  EXPECT_EQ(t.services.text(LearnWindow, learn::TranslationField), entryText("thai", -1, 1));
  EXPECT_EQ(t.control(LearnWindow, learn::TranslationField).font, FontId::Thai);
  t.click(handleLearnEvent, 202);
  EXPECT_EQ(t.services.text(LearnWindow, learn::TranslationField), entryText("ph", German, 2));
  EXPECT_EQ(t.control(LearnWindow, learn::TranslationField).font, FontId::Ui);
}

TEST(LearnWindow, DisplayAndDirectionToggles) {
  const struct {
    const char* language;
    std::vector<int> presses;
    const char* wordText;  // entry 1 on button 201
    FontId wordFont;
    const char* detailText;  // after a click on 201
    FontId detailFont;
    const char* upperLabel;
    const char* lowerLabel;
    const char* displayCaption;
    const char* directionCaption;
  } cases[] = {
      {"D", {}, "phD1", FontId::Ui, "wD1", FontId::Ui, " Thai : ", " Deutsch : ", "Thaischrift", "Deutsch/Thai"},
      {"D", {213}, "thai1", FontId::Thai, "wD1", FontId::Ui, " Thai : ", " Deutsch : ", "Thai-Lautschrift",
       "Deutsch/Thai"},
      {"D", {213, 214}, "wD1", FontId::Ui, "thai1", FontId::Thai, " Deutsch : ", " Thai : ", "Thai-Lautschrift",
       "Thai/Deutsch"},
      {"D", {214}, "wD1", FontId::Ui, "phD1", FontId::Ui, " Deutsch : ", " Thai : ", "Thaischrift", "Thai/Deutsch"},
      {"D", {214, 214}, "phD1", FontId::Ui, "wD1", FontId::Ui, " Thai : ", " Deutsch : ", "Thaischrift",
       "Deutsch/Thai"},
      {"D", {213, 213}, "phD1", FontId::Ui, "wD1", FontId::Ui, " Thai : ", " Deutsch : ", "Thaischrift",
       "Deutsch/Thai"},
      {"GB", {214}, "wG1", FontId::Ui, "phG1", FontId::Ui, " English : ", " Thai : ", "thai alfabet", "Thai/English"},
      {"NL", {213}, "thai1", FontId::Thai, "wN1", FontId::Ui, " Thai : ", " Nederlands: ", "thai phonetisch",
       "Nederlands/Thai"},
  };
  for (const auto& c : cases) {
    Trainer t;
    t.p.UiLanguage = c.language;
    texts::loadInterfaceTexts(t.p.texts, t.p.UiLanguage);
    t.p.EntryOrder = "geordnet";
    enter(t);
    for (int press : c.presses) {
      t.click(handleLearnEvent, 201);
      ASSERT_NE(t.services.text(LearnWindow, 221), "");
      t.click(handleLearnEvent, press);
      for (int id : {219, 221, 223}) EXPECT_EQ(t.services.text(LearnWindow, id), "") << press << " empties " << id;
    }
    const std::string what = std::string(c.language) + " after " + std::to_string(c.presses.size()) + " presses";
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(t.control(LearnWindow, 200 + k).font, c.wordFont) << what;
    EXPECT_EQ(word(t, 1), c.wordText) << what;
    EXPECT_EQ(t.services.text(LearnWindow, 200), c.upperLabel) << what;
    EXPECT_EQ(t.services.text(LearnWindow, 218), c.lowerLabel) << what;
    EXPECT_EQ(t.services.text(LearnWindow, 213), c.displayCaption) << what;
    EXPECT_EQ(t.services.text(LearnWindow, 214), c.directionCaption) << what;
    // A new page shows the lesson line trimmed, a refreshed one as it is.
    EXPECT_EQ(t.services.text(LearnWindow, 225), c.presses.empty() ? "001 : Test" : "001 : Test ") << what;
    t.click(handleLearnEvent, 201);
    EXPECT_EQ(t.services.text(LearnWindow, 219), c.detailText) << what;
    EXPECT_EQ(t.control(LearnWindow, 219).font, c.detailFont) << what;
    const int g = lessons::languageGroup(c.language);
    EXPECT_EQ(t.services.text(LearnWindow, 221), entryText("lit", g, 1)) << what;
    EXPECT_EQ(t.services.text(LearnWindow, 223), entryText("rem", g, 1)) << what;

    // A window built afresh starts from the settings as they were left.
    t.p.CommandWord = program::CmdLearn;
    enterLearnMode(t.p);
    EXPECT_EQ(word(t, 1), c.wordText) << what << ", rebuilt";
    EXPECT_EQ(t.control(LearnWindow, 201).font, c.wordFont) << what << ", rebuilt";
    EXPECT_EQ(t.services.text(LearnWindow, 200), c.upperLabel) << what << ", rebuilt";
    EXPECT_EQ(t.services.text(LearnWindow, 218), c.lowerLabel) << what << ", rebuilt";
    EXPECT_EQ(t.services.text(LearnWindow, 213), c.displayCaption) << what << ", rebuilt";
    EXPECT_EQ(t.services.text(LearnWindow, 214), c.directionCaption) << what << ", rebuilt";
    EXPECT_EQ(t.control(LearnWindow, 219).font, c.detailFont) << what << ", rebuilt";
  }
}

TEST(LearnWindow, ClickShowsTheDetailsAndPlaysTheClip) {
  const struct {
    const char* order;
    int entries;
    int button;
    int clip;  // 0: nothing played
    bool empty;
  } cases[] = {
      {"geordnet", 10, 203, 3, false},
      {"geordnet", 10, 207, 7, false},
      {"geordnet", 3, 205, 5, true},  // beyond the lesson: empty, but its clip is still asked for
      {"geordnet", 0, 201, 1, true},
      {"ungeordnet", 3, 206, 0, true},  // a short random page's empty position holds no entry
  };
  for (const auto& c : cases) {
    Trainer t(c.entries);
    t.p.EntryOrder = c.order;
    enter(t);
    // Details of an earlier click are replaced, also by empty texts.
    if (c.entries > 0) {
      t.click(handleLearnEvent, 201);
      ASSERT_NE(t.services.text(LearnWindow, 219), "");
    }
    t.trace.take();
    t.click(handleLearnEvent, c.button);
    const int e = t.p.PageSlots[c.button - 200];
    const auto plays = t.trace.take("play");
    if (c.clip == 0) {
      EXPECT_TRUE(plays.empty()) << c.button;
    } else {
      ASSERT_EQ(plays.size(), 1u) << c.button;
      EXPECT_EQ(plays[0].substr(0, plays[0].find(' ', 5)), "play " + std::to_string(c.clip)) << plays[0];
      EXPECT_TRUE(plays[0].ends_with(" " + std::to_string(testing::clipBytes(c.clip)))) << plays[0];
    }
    EXPECT_EQ(t.services.text(LearnWindow, 219), c.empty ? "" : entryText("w", German, e)) << c.button;
    EXPECT_EQ(t.services.text(LearnWindow, 221), c.empty ? "" : entryText("lit", German, e)) << c.button;
    EXPECT_EQ(t.services.text(LearnWindow, 223), c.empty ? "" : entryText("rem", German, e)) << c.button;
  }
}

TEST(LearnWindow, UnknownLanguageWritesOnlyTheThaiScript) {
  for (const char* mode : {"ThaiLautschrift", "Thaischrift"}) {
    Trainer t;
    t.p.EntryOrder = "geordnet";
    t.p.ThaiDisplayMode = mode;
    enter(t);
    t.click(handleLearnEvent, 202);
    t.p.UiLanguage = "X";
    t.click(handleLearnEvent, 212);  // to entries 8 to 14
    t.click(handleLearnEvent, 201);
    const bool script = std::string(mode) == "Thaischrift";
    // The transcriptions and the words need a language: the controls keep what they showed.
    EXPECT_EQ(word(t, 1), script ? "thai8" : "phD1") << mode;
    EXPECT_EQ(t.services.text(LearnWindow, 219), "wD2") << mode;
    EXPECT_EQ(t.services.text(LearnWindow, 221), "litD2") << mode;
    EXPECT_EQ(t.services.text(LearnWindow, 223), "remD2") << mode;
  }
}

TEST(LearnWindow, LeavingAndLoadingALesson) {
  const struct {
    const char* how;
    const char* command;
    const char* opened;
  } cases[] = {
      {"button", "", "opened start panel"},
      {"escape", "", "opened start panel"},
      {"close", "", "opened start panel"},
      {"load", "laden+lernen", "opened lesson choice"},
  };
  for (const auto& c : cases) {
    Trainer t;
    enter(t);
    t.p.ThaiDisplayMode = "Thaischrift";
    t.trace.take();
    const std::string how = c.how;
    if (how == "button") t.services.click(2);
    if (how == "escape") t.services.key("Escape");
    if (how == "close") t.services.close();
    if (how == "load") t.services.click(216);
    handleLearnEvent(t.p, t.services.waitEvent());
    EXPECT_EQ(t.p.CommandWord, c.command) << how;
    EXPECT_FALSE(t.services.isOpen(LearnWindow)) << how;
    EXPECT_EQ(t.trace.take(), (std::vector<std::string>{"close 2", c.opened})) << how;
    EXPECT_EQ(t.p.ThaiDisplayMode, "Thaischrift") << how;
  }
}

TEST(LearnWindow, OtherIdsAndEventsAreIgnored) {
  Trainer t;
  t.p.EntryOrder = "geordnet";
  enter(t);
  const ui::WindowState before = t.services.windowState(LearnWindow);
  t.trace.take();
  for (int id : {200, 208, 210, 217, 218, 219, 225, 1, 0})
    handleLearnEvent(t.p, ui::Event{ui::EventKind::Command, LearnWindow, id});
  handleLearnEvent(t.p, ui::Event{});
  const ui::WindowState after = t.services.windowState(LearnWindow);
  ASSERT_EQ(after.controls.size(), before.controls.size());
  for (std::size_t i = 0; i < after.controls.size(); ++i) EXPECT_EQ(after.controls[i].text, before.controls[i].text);
  EXPECT_TRUE(t.trace.take().empty());
  EXPECT_EQ(t.p.CommandWord, program::CmdLearn);
}

}  // namespace
}  // namespace trainer
