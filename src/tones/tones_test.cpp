/*
 * Checks how a syllable's tone is found, from the bare rule up to a whole lesson entry. The rule
 * chart comes first, then Thai spellings that are read into class, mark, live or dead and length
 * and passed through that rule, then the tone marks of transcriptions, and last the two sources
 * held against each other. Most tests are tables run by a loop, with the word in the failure
 * message, so a new case is usually one more row. Words are written in UTF-8 and turned into
 * single-byte text before each call.
 */
#include "tones/tones.h"

#include <gtest/gtest.h>

#include "core/codepage.h"

namespace tones {
namespace {

using CC = ConsonantClass;
using T = Tone;

// Spelling and transcription need different code pages because the same byte means different
// things: 0xE0 is the vowel sign เ in Thai text but à, a low tone, in a transcription.
std::string thai(const char* utf8) { return core::fromUtf8(utf8, core::CodePage::Thai); }
std::string western(const char* utf8) { return core::fromUtf8(utf8, core::CodePage::Western); }

// The whole chart: every class with every mark, on a live syllable, a dead one with a
// short vowel and a dead one with a long vowel. None where a class is never written with
// the mark.
TEST(ToneByRule, EveryClassMarkAndLiveOrDead) {
  const std::optional<Tone> none;
  // Three classes by five marks give fifteen rows. Vowel length matters in one of them: an
  // unmarked dead syllable of the low class is high when short and falling when long.
  const struct {
    CC initial;
    int mark;
    std::optional<Tone> live, deadShort, deadLong;
  } chart[] = {
      {CC::Mid, 0, T::Mid, T::Low, T::Low},
      {CC::Mid, 1, T::Low, T::Low, T::Low},
      {CC::Mid, 2, T::Falling, T::Falling, T::Falling},
      {CC::Mid, 3, T::High, T::High, T::High},
      {CC::Mid, 4, T::Rising, T::Rising, T::Rising},
      {CC::High, 0, T::Rising, T::Low, T::Low},
      {CC::High, 1, T::Low, T::Low, T::Low},
      {CC::High, 2, T::Falling, T::Falling, T::Falling},
      {CC::High, 3, none, none, none},
      {CC::High, 4, none, none, none},
      {CC::Low, 0, T::Mid, T::High, T::Falling},
      {CC::Low, 1, T::Falling, T::Falling, T::Falling},
      {CC::Low, 2, T::High, T::High, T::High},
      {CC::Low, 3, none, none, none},
      {CC::Low, 4, none, none, none},
  };
  for (const auto& row : chart) {
    // The class is printed as its number, since a scoped enum has no stream output: 0 mid, 1 high,
    // 2 low.
    const std::string where = "class " + std::to_string(static_cast<int>(row.initial)) + " mark " + std::to_string(row.mark);
    EXPECT_EQ(toneByRule(row.initial, row.mark, true, true), row.live) << where << " live";
    // A live syllable has the same tone with a short vowel as with a long one, so both calls
    // expect the one live column.
    EXPECT_EQ(toneByRule(row.initial, row.mark, true, false), row.live) << where << " live, short vowel";
    EXPECT_EQ(toneByRule(row.initial, row.mark, false, false), row.deadShort) << where << " dead short";
    EXPECT_EQ(toneByRule(row.initial, row.mark, false, true), row.deadLong) << where << " dead long";
  }
  // Marks outside 0 to 4 must be turned away before the mid class uses the mark as an index into
  // its table of five tones.
  EXPECT_EQ(toneByRule(CC::Mid, 5, true, true), none);
  EXPECT_EQ(toneByRule(CC::Mid, -1, true, true), none);
}

// Real words for each corner of the chart and each way of spelling a vowel, read from
// their Thai script: class, mark, live or dead, length, and the tone.
TEST(SpelledTones, WordsOfEveryClassMarkVowelAndInitial) {
  const struct {
    const char* word;
    CC initial;
    int mark;
    bool live, longVowel;
    Tone tone;
  } words[] = {
      // mid class
      {"ปา", CC::Mid, 0, true, true, T::Mid},        {"ป่า", CC::Mid, 1, true, true, T::Low},
      {"ป้า", CC::Mid, 2, true, true, T::Falling},   {"โต๊ะ", CC::Mid, 3, false, false, T::High},
      {"จ๋า", CC::Mid, 4, true, true, T::Rising},    {"จะ", CC::Mid, 0, false, false, T::Low},
      {"บาท", CC::Mid, 0, false, true, T::Low},      {"เก้า", CC::Mid, 2, true, false, T::Falling},
      {"เด็ก", CC::Mid, 0, false, false, T::Low},    {"ตั๋ว", CC::Mid, 4, true, true, T::Rising},
      {"เปิด", CC::Mid, 0, false, true, T::Low},     {"ต้อง", CC::Mid, 2, true, true, T::Falling},
      {"ดำ", CC::Mid, 0, true, false, T::Mid},       {"เป็น", CC::Mid, 0, true, false, T::Mid},
      // high class
      {"สาม", CC::High, 0, true, true, T::Rising},   {"สี่", CC::High, 1, true, true, T::Low},
      {"ห้า", CC::High, 2, true, true, T::Falling},  {"สิบ", CC::High, 0, false, false, T::Low},
      {"ผัก", CC::High, 0, false, false, T::Low},    {"ขวด", CC::High, 0, false, true, T::Low},
      {"ขอบ", CC::High, 0, false, true, T::Low},     {"เสือ", CC::High, 0, true, true, T::Rising},
      {"เสื้อ", CC::High, 2, true, true, T::Falling}, {"เข่า", CC::High, 1, true, false, T::Low},
      {"ข้าว", CC::High, 2, true, true, T::Falling}, {"ขาว", CC::High, 0, true, true, T::Rising},
      {"สวย", CC::High, 0, true, true, T::Rising},   {"เขียน", CC::High, 0, true, true, T::Rising},
      {"ขวา", CC::High, 0, true, true, T::Rising},   {"ผม", CC::High, 0, true, false, T::Rising},
      // low class
      {"มา", CC::Low, 0, true, true, T::Mid},        {"ไม่", CC::Low, 1, true, false, T::Falling},
      {"ม้า", CC::Low, 2, true, true, T::High},      {"คะ", CC::Low, 0, false, false, T::High},
      {"ค่ะ", CC::Low, 1, false, false, T::Falling}, {"รัก", CC::Low, 0, false, false, T::High},
      {"ลูก", CC::Low, 0, false, true, T::Falling},  {"พูด", CC::Low, 0, false, true, T::Falling},
      {"น้ำ", CC::Low, 2, true, false, T::High},     {"คน", CC::Low, 0, true, false, T::Mid},
      {"รถ", CC::Low, 0, false, false, T::High},     {"เล็ก", CC::Low, 0, false, false, T::High},
      {"เรียน", CC::Low, 0, true, true, T::Mid},     {"เที่ยง", CC::Low, 1, true, true, T::Falling},
      {"เพื่อน", CC::Low, 1, true, true, T::Falling}, {"ม่วง", CC::Low, 1, true, true, T::Falling},
      {"เดิน", CC::Mid, 0, true, true, T::Mid},      {"แม่", CC::Low, 1, true, true, T::Falling},
      {"โมง", CC::Low, 0, true, true, T::Mid},       {"นอน", CC::Low, 0, true, true, T::Mid},
      {"เคย", CC::Low, 0, true, true, T::Mid},       {"ตัว", CC::Mid, 0, true, true, T::Mid},
      // a silent ห or อ before the initial
      {"หมา", CC::High, 0, true, true, T::Rising},   {"หนึ่ง", CC::High, 1, true, false, T::Low},
      {"ใหม่", CC::High, 1, true, false, T::Low},    {"หลาน", CC::High, 0, true, true, T::Rising},
      {"หมอ", CC::High, 0, true, true, T::Rising},   {"อยู่", CC::Mid, 1, true, true, T::Low},
      {"อยาก", CC::Mid, 0, false, true, T::Low},     {"ใหญ่", CC::High, 1, true, false, T::Low},
      // clusters
      {"ใกล้", CC::Mid, 2, true, false, T::Falling}, {"ไกล", CC::Mid, 0, true, false, T::Mid},
      {"กลับ", CC::Mid, 0, false, false, T::Low},    {"ปลา", CC::Mid, 0, true, true, T::Mid},
      {"ครับ", CC::Low, 0, false, false, T::High},   {"ครึ่ง", CC::Low, 1, true, false, T::Falling},
      {"เปรี้ยว", CC::Mid, 2, true, true, T::Falling}, {"กล้วย", CC::Mid, 2, true, true, T::Falling},
      // a letter under the silencer is not said
      {"ศูนย์", CC::High, 0, true, true, T::Rising}, {"เบียร์", CC::Mid, 0, true, true, T::Mid},
  };
  // Example เปรี้ยว: the mark is taken out as 2, ร joins the initial ป as a cluster, and what is
  // left is the long vowel with the final ว. That makes a live mid-class syllable, and mark 2
  // gives falling. In ศูนย์ the silencer goes together with its ย, leaving น as a sonorant final,
  // so the unmarked high class gives rising.
  for (const auto& w : words) {
    const auto s = readSyllable(thai(w.word));
    if (!s) {
      // Recorded by hand instead of with an ASSERT, so the remaining words are still tried; the
      // continue keeps the empty optional from being dereferenced.
      ADD_FAILURE() << w.word << " is not read as one syllable";
      continue;
    }
    EXPECT_EQ(s->initial, w.initial) << w.word;
    EXPECT_EQ(s->mark, w.mark) << w.word;
    EXPECT_EQ(s->live, w.live) << w.word;
    // The length is compared for dead syllables alone, because the rule does not look at it when
    // the syllable is live.
    if (!w.live) {
      EXPECT_EQ(s->longVowel, w.longVowel) << w.word;
    }
    // Expects exactly one tone, so a word from the irregular list, such as ไหม with its two, does
    // not belong in this table.
    EXPECT_EQ(spelledTones(thai(w.word)), std::vector<Tone>{w.tone}) << w.word;
  }
}

// The everyday words said otherwise than spelled: the spoken tone first, the spelled one
// beside it where a lesson may write it.
TEST(SpelledTones, IrregularEverydayWords) {
  // The order counts: entryTones names the first tone when a transcription disagrees. Rising is
  // what the rule gives เขา, an unmarked live syllable of the high class.
  EXPECT_EQ(spelledTones(thai("เขา")), (std::vector<Tone>{T::High, T::Rising}));
  EXPECT_EQ(spelledTones(thai("ฉัน")), (std::vector<Tone>{T::High, T::Rising}));
  EXPECT_EQ(spelledTones(thai("ไหม")), (std::vector<Tone>{T::High, T::Rising}));
  EXPECT_EQ(spelledTones(thai("หรือ")), (std::vector<Tone>{T::High, T::Rising}));
  EXPECT_EQ(spelledTones(thai("ก็")), (std::vector<Tone>{T::Falling}));
  // By the rule alone ก็ would be low: a mid consonant, a short vowel, no final.
  EXPECT_EQ(readSyllable(thai("ก็"))->live, false);
}

TEST(SpelledTones, NoToneForWhatIsNotOneSyllableOrBreaksTheRules) {
  // Two different ways to end up empty: ข๊า and ม๋า are read as syllables, but their class does
  // not take marks 3 and 4. The others are not read at all: ไม่ใช่ has two tone marks in the whole
  // string, ก has no vowel, and the blank in ไป ไหน is no Thai letter.
  for (const char* word : {"สวัสดี", "ขอบคุณ", "ไม่ใช่", "", "ก", "ข๊า", "ม๋า", "ป่้า", "ab", "ไป ไหน"})
    EXPECT_TRUE(spelledTones(thai(word)).empty()) << word;
  EXPECT_FALSE(readSyllable(thai("ป่้า")).has_value());  // two tone marks
}

TEST(TranscribedTones, MarksOnTheFirstVowelOfEachSyllable) {
  const struct {
    const char* phonetic;
    std::vector<Tone> tones;
  } cases[] = {
      {"sà-wàt-dii", {T::Low, T::Low, T::Mid}},
      {"khun tschûe à-rai", {T::Mid, T::Falling, T::Low, T::Mid}},
      {"Mâi", {T::Falling}},
      {"tchâï", {T::Falling}},  // the French final i is no mark
      {"saï", {T::Mid}},
      {"mäï", {T::Rising}},
      {"khäo", {T::Rising}},
      {"klâi, klai?", {T::Falling, T::Mid}},
      {"nùeng (eins)", {T::Low, T::Mid}},
      {"khrúeng", {T::High}},
      {"sööng", {T::Rising}},  // the same mark twice is one tone
  };
  // In saï the ï follows a vowel and is skipped, leaving mid; in mäï the ä has already set rising.
  // Brackets and commas only part syllables, so the gloss "eins" counts as a mid syllable of its
  // own.
  for (const auto& c : cases) {
    const auto tones = transcribedTones(western(c.phonetic));
    // ASSERT ends the test here, since the next line dereferences the result.
    ASSERT_TRUE(tones.has_value()) << c.phonetic;
    EXPECT_EQ(*tones, c.tones) << c.phonetic;
  }
  // The first two hold no letters and so no syllable. In khâí the second mark is í, which is high;
  // the exception for a final i covers ï alone, so the marks clash.
  for (const char* bad : {"", "  - ", "máà", "khâí"}) EXPECT_FALSE(transcribedTones(western(bad)).has_value()) << bad;
}

TEST(ToneFreeKey, WordsTheToneAloneTellsApartShareIt) {
  EXPECT_EQ(toneFreeKey(western("klâi")), toneFreeKey(western("klai")));
  EXPECT_EQ(toneFreeKey(western("khäao")), toneFreeKey(western("khâao")));
  // The keys are "khaao" and "khao": doubled vowel letters are kept, so length still tells words
  // apart.
  EXPECT_NE(toneFreeKey(western("khäao")), toneFreeKey(western("khào")));  // a long vowel, a short one
  EXPECT_EQ(toneFreeKey(western("mäa")), "maa");
  // Capitals become small, and the hyphen becomes a blank just as a space does.
  EXPECT_EQ(toneFreeKey(western("Sà-wàt dii")), "sa wat dii");
  EXPECT_NE(toneFreeKey(western("mâi")), toneFreeKey(western("mâa")));
  EXPECT_NE(toneFreeKey(western("khâo")), toneFreeKey(western("kâo")));
}

TEST(EntryTones, OneSyllableIsCheckedAgainstItsSpelling) {
  const struct {
    const char* thai;
    const char* phonetic;
    std::vector<Tone> tones;
    const char* problem;
  } cases[] = {
      {"ไม่", "mâi", {T::Falling}, ""},
      {"ไม่", "mái", {}, "the transcription says high, the spelling falling"},
      {"ใหม่", "mài", {T::Low}, ""},
      {"เขา", "kháo", {T::High}, ""},
      {"เขา", "khäo", {T::Rising}, ""},
      {"เขา", "khao", {}, "the transcription says mid, the spelling high"},
      {"ก็", "kôo", {T::Falling}, ""},
      {"สวัสดี", "sà-wàt-dii", {T::Low, T::Low, T::Mid}, ""},
      {"สวัสดี", "sá-wàt-dii", {T::High, T::Low, T::Mid}, ""},  // several syllables: not read
      {"ข๊า", "kháa", {}, "the spelling gives no tone (a tone mark its consonant is not written with)"},
      {"ไม่", "", {}, "no transcription"},
      {"ไม่", "mâí", {}, "a syllable of the transcription has two tone marks"},
      {"ABC", "ei bi", {T::Mid, T::Mid}, ""},  // no Thai syllable to check against
  };
  // The spelling is consulted only when the transcription has one syllable, which is why สวัสดี
  // passes with sá as well as sà. For เขา both kháo and khäo pass, each keeping the tone its
  // transcription gives; khao is mid, which is neither, and the message names high, the first of
  // the spelled tones.
  for (const auto& c : cases) {
    const EntryTones e = entryTones(thai(c.thai), western(c.phonetic));
    // Tones and problem are compared together: an entry with a problem must come back without
    // tones.
    EXPECT_EQ(e.tones, c.tones) << c.thai << " " << c.phonetic;
    EXPECT_EQ(e.problem, c.problem) << c.thai << " " << c.phonetic;
  }
}

}  // namespace
}  // namespace tones
