#include "texts/interface_texts.h"

#include <gtest/gtest.h>

#include "core/codepage.h"
#include "ui/headless/headless_services.h"

namespace texts {
namespace {

struct TextsTest : ::testing::Test {
  ui::HeadlessServices services{640, 480};
  core::SilentSound sound;
  core::Program p{services, sound, 1};

  std::string utf8(const std::string& bytes) { return core::toUtf8(bytes, core::CodePage::Western); }
  void load(const char* language) {
    p.UiLanguage = language;
    loadInterfaceTexts(p);
  }
};

TEST_F(TextsTest, EveryLanguageFillsEveryKey) {
  const auto keys = languageDependentKeys();
  EXPECT_EQ(keys.size(), 52u);
  for (const char* language : {"D", "F", "GB", "NL"}) {
    load(language);
    for (TextKey key : keys) EXPECT_FALSE((p.texts.*key).empty()) << language;
  }
}

TEST_F(TextsTest, TextsAreTheStoredBytes) {
  load("D");
  EXPECT_EQ(p.texts.txtDictionaryButton, "W\xF6rterbuch");
  EXPECT_EQ(p.texts.txtQuestionLabel, " Frage :  ");
  EXPECT_EQ(p.texts.txtIndexBuilding, std::string(7, ' ') + "Index f\xFCr W\xF6rterbuch wird erstellt");
  EXPECT_EQ(p.texts.txtPleaseWait, std::string(25, ' ') + "Bitte warten !");
  EXPECT_EQ(p.texts.txtLangChoiceF, "F (FRAN\xC7" "AIS / THAI ou THAI / FRAN\xC7" "AIS)");
  load("F");
  EXPECT_EQ(utf8(p.texts.txtUnordered), "désorganisée");
  EXPECT_EQ(utf8(p.texts.txtCancel), "échapper");
  EXPECT_EQ(p.texts.txtIndexBuilding.find_first_not_of(' '), 9u);
  EXPECT_EQ(p.texts.txtPleaseWait.find_first_not_of(' '), 24u);
  load("GB");
  EXPECT_EQ(p.texts.txtResultPhonetic, " thai phonetic ");
  EXPECT_EQ(p.texts.txtIndexBuilding.find_first_not_of(' '), 10u);
  EXPECT_EQ(p.texts.txtPleaseWait.find_first_not_of(' '), 25u);
  load("NL");
  EXPECT_EQ(p.texts.txtNativeLabel, " Nederlands: ");
  EXPECT_EQ(p.texts.txtResultNative, " Nederlands: ");
  EXPECT_EQ(p.texts.txtExitButton, "UIT");
  EXPECT_EQ(p.texts.txtIndexBuilding.find_first_not_of(' '), 4u);
  EXPECT_EQ(p.texts.txtPleaseWait.find_first_not_of(' '), 24u);
}

TEST_F(TextsTest, CopiedKeysFollowTheirSource) {
  for (const char* language : {"D", "F", "GB", "NL"}) {
    load(language);
    EXPECT_EQ(p.texts.txtQuizLoadLesson, p.texts.txtLoadLesson);
    EXPECT_EQ(p.texts.txtQuizLessonLabel, p.texts.txtLessonLabel);
    EXPECT_EQ(p.texts.txtResultRemark, p.texts.txtRemarkLabel);
    EXPECT_EQ(p.texts.txtDictSpeak, p.texts.txtSpeak);
  }
}

TEST_F(TextsTest, DerivedCaptionsAndDirectionReset) {
  load("F");
  EXPECT_EQ(utf8(p.texts.txtDirNativeThai), "Français/Thai");
  EXPECT_EQ(utf8(p.texts.txtDirThaiNative), "Thai/Français");
  p.TranslationDirection = core::Direction::NativeToThai;
  load("D");
  EXPECT_EQ(p.texts.txtDirNativeThai, "Deutsch/Thai");
  EXPECT_EQ(p.TranslationDirection, core::Direction::ThaiToNative);
}

TEST_F(TextsTest, UnknownLanguageAtFirstLoadLeavesTextsEmpty) {
  load("XX");
  EXPECT_EQ(p.texts.txtLearnButton, "");
  EXPECT_EQ(p.texts.txtDirNativeThai, "DEUTSCH/Thai");
  EXPECT_EQ(p.texts.txtDirThaiNative, "Thai/DEUTSCH");
  EXPECT_EQ(p.texts.txtVersionLine, "Vocarro212 - Version 2.1");
  load("GB");
  load("xx");  // after a good load the texts stay as they were
  EXPECT_EQ(p.texts.txtLearnButton, "to learn");
}

TEST_F(TextsTest, RecaptionsAnOpenStartPanelOnly) {
  services.createWindow(1, "", {0, 0, 10, 10});
  for (int id : {100, 101, 102, 103, 104, 105, 2, 110})
    services.addControl(1, id, ui::ControlKind::Button, "old", {}, true);
  load("GB");
  EXPECT_EQ(services.text(1, 100), " program functions : ");
  EXPECT_EQ(services.text(1, 101), "to learn");
  EXPECT_EQ(services.text(1, 105), "dictionary");
  EXPECT_EQ(services.text(1, 2), "Exit");
  EXPECT_EQ(services.text(1, 110), "old");
}

}  // namespace
}  // namespace texts
