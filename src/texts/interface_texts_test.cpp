/*
 * Checks the interface texts in all four languages: keys filled, value marks alike, and chosen
 * captions byte for byte. Tests load one language after another into a single set of texts and
 * look at it between loads, so an expectation depends on the loads before it. Keys are reached
 * through member pointers, so the loops need not name a caption.
 */
#include "texts/interface_texts.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "core/codepage.h"

namespace texts {
namespace {

// GoogleTest builds a new fixture for each test, so texts starts from the struct's own defaults;
// within one test, loads pile up on the same object.
struct TextsTest : ::testing::Test {
  InterfaceTexts texts;

  std::string utf8(const std::string& bytes) { return core::toUtf8(bytes, core::CodePage::Western); }
  void load(const char* language) { loadInterfaceTexts(texts, language); }
};

TEST_F(TextsTest, EveryLanguageFillsEveryKey) {
  const auto keys = languageDependentKeys();
  EXPECT_EQ(keys.size(), 144u);  // 128 texts shown, 16 only spoken by a screen reader
  for (const char* language : {"D", "F", "GB", "NL"}) {
    load(language);
    for (TextKey key : keys) EXPECT_FALSE((texts.*key).empty()) << language;
  }
}

// A translation that drops or adds a "%1" would show a message without the file it is about,
// or with a raw mark in it.
TEST_F(TextsTest, EveryLanguageHasTheSameValueMarks) {
  // In any order: a language may name the values in an order of its own.
  const auto marks = [](const std::string& text) {
    std::vector<std::string> found;
    // Takes the sign and the character after it: "%2 ... %1" yields "%2", "%1", sorted below to
    // "%1", "%2". Repeats stay in the list, so their number must agree too.
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
      found.push_back(text.substr(at, 2));
    std::sort(found.begin(), found.end());
    return found;
  };
  std::vector<std::vector<std::string>> german;
  load("D");
  // Compared by position later, which needs the key list in the same order on each call.
  for (TextKey key : languageDependentKeys()) german.push_back(marks(texts.*key));
  for (const char* language : {"F", "GB", "NL"}) {
    load(language);
    const auto keys = languageDependentKeys();
    for (std::size_t k = 0; k < keys.size(); ++k)
      EXPECT_EQ(marks(texts.*keys[k]), german[k]) << language << ": " << utf8(texts.*keys[k]);
  }
}

TEST_F(TextsTest, TextsAreTheStoredBytes) {
  load("D");
  EXPECT_EQ(texts.txtDictionaryButton, "W\xF6rterbuch");
  EXPECT_EQ(texts.txtQuestionLabel, " Frage :  ");
  EXPECT_EQ(texts.txtIndexBuilding, std::string(7, ' ') + "Index f\xFCr W\xF6rterbuch wird erstellt");
  EXPECT_EQ(texts.txtPleaseWait, std::string(25, ' ') + "Bitte warten !");
  // The literal is split after \xC7 because a hex escape runs on over hex digits and would swallow
  // the A of AIS.
  EXPECT_EQ(texts.txtLangChoiceF, "F (FRAN\xC7" "AIS / THAI ou THAI / FRAN\xC7" "AIS)");
  load("F");
  EXPECT_EQ(utf8(texts.txtUnordered), "désorganisée");
  EXPECT_EQ(utf8(texts.txtCancel), "échapper");
  EXPECT_EQ(texts.txtIndexBuilding.find_first_not_of(' '), 9u);
  EXPECT_EQ(texts.txtPleaseWait.find_first_not_of(' '), 24u);
  load("GB");
  EXPECT_EQ(texts.txtResultPhonetic, " thai phonetic ");
  EXPECT_EQ(texts.txtIndexBuilding.find_first_not_of(' '), 10u);
  EXPECT_EQ(texts.txtPleaseWait.find_first_not_of(' '), 25u);
  load("NL");
  EXPECT_EQ(texts.txtNativeLabel, " Nederlands: ");
  EXPECT_EQ(texts.txtResultNative, " Nederlands: ");
  EXPECT_EQ(texts.txtExitButton, "UIT");
  EXPECT_EQ(texts.txtIndexBuilding.find_first_not_of(' '), 4u);
  EXPECT_EQ(texts.txtPleaseWait.find_first_not_of(' '), 24u);
}

TEST_F(TextsTest, CopiedKeysFollowTheirSource) {
  for (const char* language : {"D", "F", "GB", "NL"}) {
    load(language);
    EXPECT_EQ(texts.txtQuizLoadLesson, texts.txtLoadLesson);
    EXPECT_EQ(texts.txtQuizLessonLabel, texts.txtLessonLabel);
    EXPECT_EQ(texts.txtResultRemark, texts.txtRemarkLabel);
    EXPECT_EQ(texts.txtDictSpeak, texts.txtSpeak);
  }
}

TEST_F(TextsTest, DerivedCaptions) {
  load("F");
  EXPECT_EQ(utf8(texts.txtDirNativeThai), "Français/Thai");
  EXPECT_EQ(utf8(texts.txtDirThaiNative), "Thai/Français");
  load("D");
  EXPECT_EQ(texts.txtDirNativeThai, "Deutsch/Thai");
}

TEST_F(TextsTest, UnknownLanguageAtFirstLoadLeavesTextsEmpty) {
  load("XX");
  EXPECT_EQ(texts.txtLearnButton, "");
  // The language name still holds its default, and the direction captions are built from it even
  // for an unknown code.
  EXPECT_EQ(texts.txtDirNativeThai, "DEUTSCH/Thai");
  EXPECT_EQ(texts.txtDirThaiNative, "Thai/DEUTSCH");
  EXPECT_EQ(texts.txtVersionLine, "Vocarro212 - Version 2.1");
  load("GB");
  load("xx");  // after a good load the texts stay as they were
  EXPECT_EQ(texts.txtLearnButton, "to learn");
}

}  // namespace
}  // namespace texts
