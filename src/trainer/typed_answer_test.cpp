#include "trainer/typed_answer.h"

#include <gtest/gtest.h>

#include "core/codepage.h"
#include "lessonfile/lesson_entry.h"

namespace trainer {
namespace {

struct Case {
  const char* typed;
  const char* expected;
  AnswerKind kind;
  TypedMatch match;
  const char* shown;  // UTF-8, as a person reads it
};

constexpr AnswerKind German{AnswerKind::Native, lessons::German};
constexpr AnswerKind French{AnswerKind::Native, lessons::French};
constexpr AnswerKind English{AnswerKind::Native, lessons::English};
constexpr AnswerKind Dutch{AnswerKind::Native, lessons::Dutch};
constexpr AnswerKind Phonetic{AnswerKind::Transcription, lessons::German};
constexpr AnswerKind Script{AnswerKind::Thai, 0};

using M = TypedMatch;

const Case cases[] = {
    // Case, blanks around the answer and leading articles do not matter.
    {"hund", "der Hund", German, M::Right, "der Hund"},
    {"  DER HUND ", "der Hund", German, M::Right, "der Hund"},
    {"die Hund", "der Hund", German, M::Right, "der Hund"},
    {"eau", "l'eau", French, M::Right, "l'eau"},
    {"La maison", "maison", French, M::Right, "maison"},
    {"apple", "an apple", English, M::Right, "an apple"},
    {"the apple", "apple", English, M::Right, "apple"},
    {"huis", "het huis", Dutch, M::Right, "het huis"},
    {"ÄRZTIN", "Ärztin", German, M::Right, "Ärztin"},
    // Articles of another language are words.
    {"hund", "the Hund", German, M::Wrong, "the Hund"},
    {"der", "der", German, M::Right, "der"},
    // Any alternative of the field will do; the one nearly typed is shown.
    {"hoch", "groß, hoch", German, M::Right, "hoch"},
    {"the hound", "dog; hound", English, M::Right, "hound"},
    {"houndx", "dog; hound", English, M::Almost, "hound[-x]"},
    // Accents left out: nearly right, the accent marked.
    {"cafe", "le café", French, M::Almost, "le caf[é]"},
    {"Madchen", "das Mädchen", German, M::Almost, "das M[ä]dchen"},
    {"khaaw", "khâaw", Phonetic, M::Almost, "kh[â]aw"},
    // One typo in a word of five letters or more: nearly right.
    {"Katse", "Katze", German, M::Almost, "Kat[z]e"},
    {"Tich", "Tisch", German, M::Almost, "Ti[s]ch"},
    {"Kazte", "Katze", German, M::Almost, "Ka[tz]e"},
    {"Katxze", "Katze", German, M::Almost, "Kat[-x]ze"},
    {"grose Stadt", "große Stadt", German, M::Almost, "gro[ß]e Stadt"},
    // ... but not in a shorter word, nor two typos.
    {"Brod", "Brot", German, M::Wrong, "Brot"},
    {"Hnud", "Hund", German, M::Wrong, "Hund"},
    {"Kaatse", "Katze", German, M::Wrong, "Katze"},
    // A wrong tone is another word, however long.
    {"khàaw", "khâaw", Phonetic, M::Wrong, "khâaw"},
    {"sàwàt-dii", "sàwàt-dii", Phonetic, M::Right, "sàwàt-dii"},
    {"sawat-dii", "sàwàt-dii", Phonetic, M::Almost, "s[à]w[à]t-dii"},
    // The Thai script: a tone mark left out is nearly right, one put in or changed is wrong.
    {"ขาว", "ข้าว", Script, M::Almost, "[ข้]าว"},
    {"ข้าว", "ข้าว", Script, M::Right, "ข้าว"},
    {"ข่าว", "ข้าว", Script, M::Wrong, "ข้าว"},
    {"ข้าว", "ขาว", Script, M::Wrong, "ขาว"},
    {"สวัสดี", "สวัสดีครับ", Script, M::Wrong, "สวัสดีครับ"},
    {"โรงพยาบล", "โรงพยาบาล", Script, M::Almost, "โรงพยาบ[า]ล"},
    // Nothing typed, or nothing to compare with.
    {"   ", "Hund", German, M::Wrong, "Hund"},
    {"Hund", "", German, M::Wrong, ""},
};

std::string bytesOf(const char* utf8, AnswerKind kind) {
  return core::fromUtf8(utf8, kind.script == AnswerKind::Thai ? core::CodePage::Thai : core::CodePage::Western);
}

TEST(TypedAnswer, JudgesAndMarksAsALearnerExpects) {
  for (const Case& c : cases) {
    const TypedVerdict v = judgeTypedAnswer(bytesOf(c.typed, c.kind), bytesOf(c.expected, c.kind), c.kind);
    const auto page = c.kind.script == AnswerKind::Thai ? core::CodePage::Thai : core::CodePage::Western;
    EXPECT_EQ(v.match, c.match) << c.typed << " for " << c.expected;
    EXPECT_EQ(core::toUtf8(v.shown, page), c.shown) << c.typed << " for " << c.expected;
  }
}

}  // namespace
}  // namespace trainer
