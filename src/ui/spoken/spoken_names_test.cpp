#include "ui/spoken/spoken_names.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

ControlState control(int id, ControlKind kind, Rect rect, std::string text, FontId font = FontId::Ui,
                     std::string spoken = "") {
  ControlState c;
  c.id = id;
  c.kind = kind;
  c.rect = rect;
  c.text = std::move(text);
  c.font = font;
  c.spokenName = std::move(spoken);
  return c;
}

// A quiz-like window: counters inside their group boxes, a word button with the Thai script
// and its transcription, an empty answer inside the answer group, a mnemonic, a field, the
// picture field, and a list outside any group.
TEST(SpokenNames, EveryKindOfControl) {
  WindowState w;
  w.title = "Vocarro212 (Vokabel abfragen)";
  w.controls = {
      control(317, ControlKind::Group, {410, 5, 97, 60}, " Richtig : "),
      control(318, ControlKind::Static, {420, 32, 67, 28}, "3"),
      control(302, ControlKind::Group, {5, 70, 400, 272}, " Antwort : "),
      control(303, ControlKind::Button, {15, 96, 380, 30}, "\xBE\xE8\xCD", FontId::Thai, "พ่อ (phoo)"),
      control(304, ControlKind::Button, {15, 126, 380, 30}, ""),
      control(305, ControlKind::Button, {15, 156, 380, 30}, "M\xFC" "de"),
      control(311, ControlKind::Button, {15, 365, 41, 30}, " &> ", FontId::Ui, "nächste Frage"),
      control(212, ControlKind::Button, {44, 382, 39, 27}, "R&&D &Start"),
      control(800, ControlKind::Group, {5, 5, 437, 148}, " Suchbegriff ", FontId::System),
      control(804, ControlKind::Edit, {15, 111, 417, 29}, "Katze", FontId::System),
      control(810, ControlKind::Static, {15, 120, 417, 20}, "", FontId::Thai),
      control(323, ControlKind::Picture, {420, 157, 180, 180}, "", FontId::System, "falsch"),
      control(501, ControlKind::List, {600, 400, 10, 10}, ""),
      control(225, ControlKind::Static, {600, 420, 10, 10}, "001 : W\xF6rter"),
      control(226, ControlKind::Static, {600, 440, 10, 10}, ""),
      control(900, ControlKind::Plot, {600, 460, 10, 10}, "steigend: tief nach hoch"),
      control(901, ControlKind::Plot, {600, 470, 10, 10}, "fallend", FontId::Ui, "Kontur: fallend"),
  };
  const char* expected[] = {
      "Richtig",       "Richtig: 3",    "Antwort",     "พ่อ (phoo)",    "Antwort",
      "Müde",          "nächste Frage", "R&D Start",   "Suchbegriff",   "Suchbegriff",
      "Suchbegriff",   "falsch",        "Vocarro212 (Vokabel abfragen)", "001 : Wörter",
      "Vocarro212 (Vokabel abfragen)", "steigend: tief nach hoch", "Kontur: fallend",
  };
  for (std::size_t i = 0; i < w.controls.size(); ++i) EXPECT_EQ(spokenName(w, i), expected[i]) << w.controls[i].id;
}

TEST(SpokenNames, CaptionsAsSpoken) {
  EXPECT_EQ(spokenCaption("  &< ", FontId::Ui), "<");
  EXPECT_EQ(spokenCaption(" Deutsch : ", FontId::Ui), "Deutsch");
  EXPECT_EQ(spokenCaption(" : ", FontId::Ui), "");
  EXPECT_EQ(spokenCaption("\xA1", FontId::Thai), "ก");
  EXPECT_EQ(spokenCaption("\xA1", FontId::Ui), "¡");
}

}  // namespace
}  // namespace ui
