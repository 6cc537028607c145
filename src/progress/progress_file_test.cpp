#include "progress/progress_file.h"

#include <gtest/gtest.h>

namespace progress {
namespace {

const Day Christmas = 20811;  // 2026-12-24

TEST(ProgressFile, OneLinePerEntryInKeyOrder) {
  const Records records = {
      {{"\xBE\xE8\xCD", "Vater"}, {3, Christmas, 7, 1}},
      {{"\xA2\xE9\xD2\xC7", "Reis"}, {1, Christmas + 1, 0, 2}},
      // A list without Thai script: the German word alone names the entry.
      {{"", "K\xE4se"}, {2, Christmas + 3, 1, 0}},
      // Bytes the line format uses are written as escapes.
      {{"back\\slash\x7F\r\n", "Tab\there"}, {5, Christmas + 60, 12, 0}},
  };
  EXPECT_EQ(formatProgress(records),
            "Vocarro progress 2\r\n"
            "2\t2026-12-27\t1\t0\t\tK\xE4se\r\n"
            "5\t2027-02-22\t12\t0\tback\\\\slash\\x7F\\x0D\\x0A\tTab\\x09here\r\n"
            "1\t2026-12-25\t0\t2\t\xA2\xE9\xD2\xC7\tReis\r\n"
            "3\t2026-12-24\t7\t1\t\xBE\xE8\xCD\tVater\r\n");
  const ParsedProgress back = parseProgress(formatProgress(records));
  EXPECT_EQ(back.firstBad, 0);
  EXPECT_EQ(back.records, records);
}

TEST(ProgressFile, NoEntriesIsTheHeaderAlone) {
  EXPECT_EQ(formatProgress({}), "Vocarro progress 2\r\n");
  const ParsedProgress back = parseProgress("Vocarro progress 2\r\n");
  EXPECT_EQ(back.firstBad, 0);
  EXPECT_TRUE(back.records.empty());
}

// Every line in another form than the writer's is damage, so that what is read without a
// word is exactly what was written.
TEST(ProgressFile, ReadsOnlyTheWritersForm) {
  const struct {
    const char* line;
    bool whole;
  } cases[] = {
      {"2\t2026-12-24\t10\t0\tL\tT", true},
      {"1\t1970-01-01\t2147483647\t0\tL\t\\\\\\x01", true},
      {"2\t2026-12-24\t10\t0\t\tT", true},   // an entry without Thai script
      {"2\t2026-12-24\t10\t0\tL\t", false},  // no German word: no entry
      {"2\t2026-12-24\t10\t0\tL\tT\r", false},  // a second carriage return
      {"0\t2026-12-24\t1\t0\tL\tT", false},
      {"6\t2026-12-24\t1\t0\tL\tT", false},
      {"02\t2026-12-24\t1\t0\tL\tT", false},
      {"2\t2026-12-24\t01\t0\tL\tT", false},
      {"2\t2026-12-24\t-1\t0\tL\tT", false},
      {"2\t2026-12-24\t+1\t0\tL\tT", false},
      {"2\t2026-12-24\t2147483648\t0\tL\tT", false},
      {"2\t2026-02-30\t1\t0\tL\tT", false},
      {"2\t2026-12-24\t1\t0\tL", false},
      {"2\t2026-12-24\t1\t0\tL\tT\t", false},
      {"2\t2026-12-24\t1\t0\tL\tT\tmore", false},
      {"2 2026-12-24\t1\t0\tL\tT", false},
      {"2\t2026-12-24\t1\t0\tL\tT\x01", false},   // a raw control byte
      {"2\t2026-12-24\t1\t0\tL\tT\\", false},     // a cut escape
      {"2\t2026-12-24\t1\t0\tL\tT\\x4", false},
      {"2\t2026-12-24\t1\t0\tL\tT\\x41", false},  // an escape of a byte that needs none
      {"2\t2026-12-24\t1\t0\tL\tT\\x0d", false},  // lower-case hex
      {"2\t2026-12-24\t1\t0\tL\tT\\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const ParsedProgress parsed = parseProgress(std::string(ProgressHeader) + "\r\n" + c.line + "\r\n");
    EXPECT_EQ(parsed.firstBad == 0, c.whole) << c.line;
    EXPECT_EQ(parsed.records.size(), c.whole ? 1u : 0u) << c.line;
  }
}

TEST(ProgressFile, TheAnswersOfEachDayFollowTheEntries) {
  const Records records = {{{"Essen", "A"}, {1, Christmas + 1, 0, 2}}};
  const AnswerDays days = {{Christmas - 40, {3, 0}}, {Christmas, {12, 5}}, {Christmas - 1, {0, 0}}};
  const std::string bytes = formatProgress(records, {}, days);
  EXPECT_EQ(bytes,
            "Vocarro progress 2\r\n"
            "1\t2026-12-25\t0\t2\tEssen\tA\r\n"
            "answers\t2026-11-14\t3\t0\r\n"
            "answers\t2026-12-24\t12\t5\r\n")
      << "a day without answers has no line";
  const ParsedProgress back = parseProgress(bytes);
  EXPECT_EQ(back.firstBad, 0);
  EXPECT_EQ(back.records, records);
  EXPECT_EQ(back.days, (AnswerDays{{Christmas - 40, {3, 0}}, {Christmas, {12, 5}}}));

  const struct {
    const char* line;
    bool whole;
  } cases[] = {
      {"answers\t2026-12-24\t0\t1", true},
      {"answers\t2026-12-24\t0\t0", false},  // never written
      {"answers\t2026-12-24\t1", false},
      {"answers\t2026-12-24\t1\t2\t3", false},
      {"answers\t2026-13-24\t1\t2", false},
      {"answers\t2026-12-24\t-1\t2", false},
      {"answers\t2026-12-24\t01\t2", false},
      {"answers 2026-12-24\t1\t2", false},
      {"answers\t", false},
  };
  for (const auto& c : cases) {
    const ParsedProgress parsed = parseProgress(std::string(ProgressHeader) + "\r\n" + c.line + "\r\n");
    EXPECT_EQ(parsed.firstBad == 0, c.whole) << c.line;
    EXPECT_EQ(parsed.days.size(), c.whole ? 1u : 0u) << c.line;
  }
  const ParsedProgress twice =
      parseProgress("Vocarro progress 1\r\nanswers\t2026-12-24\t1\t0\r\nanswers\t2026-12-24\t2\t0\r\n");
  EXPECT_EQ(twice.firstBad, 3) << "a day stands once";
  EXPECT_EQ(twice.days, (AnswerDays{{Christmas, {1, 0}}}));
}

// The tone trainer's lines keep to the same strict form: a tone named as the writer names
// it, five counts as the writer writes them, nothing more.
TEST(ProgressFile, ToneCountLinesInTheWritersFormOnly) {
  const struct {
    const char* line;
    int asked;  // -1: damage
  } cases[] = {
      {"tones\tmid\t3\t0\t1\t0\t0", 0},
      {"tones\trising\t0\t0\t0\t0\t2147483647", 4},
      {"tones\tfalling\t0\t1\t9\t0\t2", 2},
      {"tones\tmid\t0\t0\t0\t0\t0", -1},  // never asked: the writer writes no line
      {"tones\tMid\t3\t0\t1\t0\t0", -1},
      {"tones\tmiddle\t3\t0\t1\t0\t0", -1},
      {"tones\tmid\t3\t0\t1\t0", -1},
      {"tones\tmid\t3\t0\t1\t0\t0\t", -1},
      {"tones\tmid\t3\t0\t1\t0\t0\t1", -1},
      {"tones\tmid\t03\t0\t1\t0\t0", -1},
      {"tones\tmid\t-3\t0\t1\t0\t0", -1},
      {"tones\tmid\t3\t0\t1\t0\t2147483648", -1},
      {"tones mid\t3\t0\t1\t0\t0", -1},
      {"tone\tmid\t3\t0\t1\t0\t0", -1},
  };
  for (const auto& c : cases) {
    const ParsedProgress parsed = parseProgress(std::string(ProgressHeader) + "\r\n" + c.line + "\r\n");
    EXPECT_EQ(parsed.firstBad == 0, c.asked >= 0) << c.line;
    EXPECT_EQ(parsed.tones != ToneCounts{}, c.asked >= 0) << c.line;
    if (c.asked >= 0) {
      EXPECT_NE(parsed.tones[c.asked], (std::array<int, 5>{})) << c.line;
    }
  }
  // A tone's line twice is damage; the first one counts, and the entries around are kept.
  const ParsedProgress twice = parseProgress(std::string(ProgressHeader) +
                                             "\r\ntones\tlow\t1\t2\t0\t0\t0\r\n2\t2026-12-24\t1\t0\tL\tT\r\n"
                                             "tones\tlow\t5\t5\t5\t5\t5\r\n");
  EXPECT_EQ(twice.firstBad, 4);
  EXPECT_EQ(twice.tones[1], (std::array<int, 5>{1, 2, 0, 0, 0}));
  EXPECT_EQ(twice.records.size(), 1u);
}

TEST(ProgressFile, ToneCountsFollowTheEntriesOneLinePerToneAsked) {
  const Records records = {{{"\xA2", "Essen"}, {1, Christmas + 1, 0, 2}}};
  ToneCounts tones{};
  tones[4] = {0, 1, 0, 2, 7};  // rising, heard as low once, high twice
  tones[0] = {5, 0, 0, 0, 0};
  const std::string bytes = formatProgress(records, tones);
  EXPECT_EQ(bytes,
            "Vocarro progress 2\r\n"
            "1\t2026-12-25\t0\t2\t\xA2\tEssen\r\n"
            "tones\tmid\t5\t0\t0\t0\t0\r\n"
            "tones\trising\t0\t1\t0\t2\t7\r\n");
  const ParsedProgress back = parseProgress(bytes);
  EXPECT_EQ(back.firstBad, 0);
  EXPECT_EQ(back.tones, tones);
  EXPECT_EQ(back.records, records);
}

// The syllables said go on the tone's line after the word "said": read beside the heard
// counts, in the same strict form; a line of the old short form has nothing said.
TEST(ProgressFile, SaidCountsFollowTheHeardOnesOnTheToneLine) {
  const struct {
    const char* line;
    int asked;  // -1: damage
    std::array<int, 5> heard, said;
  } cases[] = {
      {"tones	mid	3	0	1	0	0", 0, {3, 0, 1, 0, 0}, {}},
      {"tones	falling	0	1	9	0	2	said	0	0	4	0	1", 2, {0, 1, 9, 0, 2}, {0, 0, 4, 0, 1}},
      {"tones	high	0	0	0	0	0	said	1	0	0	6	0", 3, {}, {1, 0, 0, 6, 0}},  // only said
      {"tones	high	0	0	0	1	0	said	0	0	0	0	0", -1, {}, {}},  // "said" with nothing said
      {"tones	high	0	0	0	1	0	Said	0	0	0	2	0", -1, {}, {}},
      {"tones	high	0	0	0	1	0	heard	0	0	0	2	0", -1, {}, {}},
      {"tones	high	0	0	0	1	0	said	0	0	0	2", -1, {}, {}},
      {"tones	high	0	0	0	1	0	said	0	0	0	2	0	", -1, {}, {}},
      {"tones	high	0	0	0	1	0	said	0	0	0	02	0", -1, {}, {}},
      {"tones	high	0	0	0	1	0	said", -1, {}, {}},
      {"tones	high	0	0	0	1	0	said	0	0	0	2	0	said	0	0	0	2	0", -1, {}, {}},
  };
  for (const auto& c : cases) {
    const ParsedProgress parsed = parseProgress(std::string(ProgressHeader) + "\r\n" + c.line + "\r\n");
    EXPECT_EQ(parsed.firstBad == 0, c.asked >= 0) << c.line;
    if (c.asked < 0) {
      EXPECT_EQ(parsed.said, ToneCounts{}) << c.line;
      continue;
    }
    EXPECT_EQ(parsed.tones[c.asked], c.heard) << c.line;
    EXPECT_EQ(parsed.said[c.asked], c.said) << c.line;
  }

  // Written back: the short line where nothing was said, the long one where something was,
  // and a tone only said gets its line too.
  ToneCounts heard{}, said{};
  heard[0] = {5, 0, 0, 0, 0};
  heard[2] = {0, 1, 3, 0, 0};
  said[2] = {0, 0, 2, 0, 1};
  said[4] = {0, 1, 0, 0, 3};
  const std::string bytes = formatProgress({}, heard, {}, said);
  EXPECT_EQ(bytes,
            "Vocarro progress 2\r\n"
            "tones\tmid\t5\t0\t0\t0\t0\r\n"
            "tones\tfalling\t0\t1\t3\t0\t0\tsaid\t0\t0\t2\t0\t1\r\n"
            "tones\trising\t0\t0\t0\t0\t0\tsaid\t0\t1\t0\t0\t3\r\n");
  const ParsedProgress back = parseProgress(bytes);
  EXPECT_EQ(back.firstBad, 0);
  EXPECT_EQ(back.tones, heard);
  EXPECT_EQ(back.said, said);
}

TEST(ProgressFile, KeepsTheWholeLinesOfADamagedFile) {
  const std::string a = "1\t2026-12-25\t0\t2\tA\tReis", b = "3\t2026-12-24\t7\t1\tB\tVater",
                    c = "2\t2026-12-27\t1\t0\tC\tMutter";
  const struct {
    const char* what;
    std::string bytes;
    int firstBad;
    std::vector<std::string> kept;
  } cases[] = {
      {"whole", "Vocarro progress 2\r\n" + a + "\r\n" + b + "\r\n", 0, {"A", "B"}},
      {"another header", "Vocarro progress 3\r\n" + a + "\r\n" + b + "\r\n", 1, {"A", "B"}},
      {"empty", "", 1, {}},
      {"a cut last line", "Vocarro progress 2\r\n" + a + "\r\n" + b.substr(0, 9), 3, {"A"}},
      {"no line end at the end", "Vocarro progress 2\r\n" + a + "\r\n" + b, 3, {"A"}},
      {"a carriage return alone", "Vocarro progress 2\r\n" + a + "\r" + b + "\r\n", 2, {}},
      {"a bad line between", "Vocarro progress 2\r\n" + a + "\r\nx\r\n" + c + "\r\n", 3, {"A", "C"}},
      {"a bad line between, line feeds", "Vocarro progress 2\n" + a + "\nx\n" + c + "\n", 3, {"A", "C"}},
      {"an entry twice", "Vocarro progress 2\r\n" + b + "\r\n" + a + "\r\n" + b + "\r\n", 4, {"A", "B"}},
      {"an empty line", "Vocarro progress 2\r\n\r\n" + a + "\r\n", 2, {"A"}},
  };
  for (const auto& c : cases) {
    const ParsedProgress parsed = parseProgress(c.bytes);
    EXPECT_EQ(parsed.firstBad, c.firstBad) << c.what;
    std::vector<std::string> kept;
    for (const auto& [key, record] : parsed.records) kept.push_back(key.thai);
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

// An editor may save the file with line feeds alone, or change only the lines it touched:
// every form reads as the one Vocarro writes.
TEST(ProgressFile, ReadsLineFeedsAloneAsVocarrosLineEnds) {
  const Records records = {{{"\xBE\xE8\xCD", "Vater"}, {3, Christmas, 7, 1}},
                           {{"\xA2\xE9\xD2\xC7", "Reis"}, {1, Christmas + 1, 0, 2}},
                           {{"", "K\xE4se"}, {2, Christmas + 3, 1, 0}}};
  const std::string crlf = formatProgress(records);
  std::string lf, mixed;
  for (std::size_t i = 0, line = 0; i < crlf.size(); ++i) {
    if (crlf[i] == '\r') {
      // Every other line keeps its carriage return in the mixed file.
      if (line++ % 2 == 0) mixed += '\r';
      continue;
    }
    lf += crlf[i];
    mixed += crlf[i];
  }
  ASSERT_NE(lf, crlf);
  ASSERT_NE(mixed, lf);
  for (const std::string& bytes : {crlf, lf, mixed}) {
    const ParsedProgress parsed = parseProgress(bytes);
    EXPECT_EQ(parsed.firstBad, 0) << bytes;
    EXPECT_EQ(parsed.records, records) << bytes;
  }
}

// A file of version 1 names each word by its lesson's German title and Thai script.
TEST(ProgressFile, ReadsVersionOneByLessonTitleAndThai) {
  const ParsedProgress parsed = parseProgress(
      "Vocarro progress 1\r\n"
      "3\t2026-12-24\t7\t1\tW\xF6rter: Familie\t\xBE\xE8\xCD\r\n"
      "1\t2026-12-25\t0\t2\tEssen\t\xA2\xE9\xD2\xC7\n"
      "1\t2026-12-25\t0\t2\tEssen\t\r\n");  // no Thai: no word in that version
  EXPECT_TRUE(parsed.oldForm);
  EXPECT_EQ(parsed.firstBad, 4);
  EXPECT_TRUE(parsed.records.empty());
  const OldRecords expected = {{{"W\xF6rter: Familie", "\xBE\xE8\xCD"}, {3, Christmas, 7, 1}},
                               {{"Essen", "\xA2\xE9\xD2\xC7"}, {1, Christmas + 1, 0, 2}}};
  EXPECT_EQ(parsed.old, expected);
}

TEST(ProgressFile, MovesVersionOneRecordsToTheWordsTheyName) {
  const OldKey family{"W\xF6rter: Familie", "\xBE\xE8\xCD"}, food{"Essen", "\xA2\xE9\xD2\xC7"},
      again{"Essen 2", "\xA2\xE9\xD2\xC7"}, gone{"Alt", "\xA1"}, twice{"Farben", "\xA3"};
  const EntryKey father{"\xBE\xE8\xCD", "Vater"}, rice{"\xA2\xE9\xD2\xC7", "Reis"}, red{"\xA3", "rot"},
      reddish{"\xA3", "r\xF6tlich"};
  const OldRecords old = {{family, {3, Christmas, 7, 1}},
                          {food, {4, Christmas + 9, 5, 0}},
                          {again, {1, Christmas + 1, 2, 3}},
                          {gone, {5, Christmas + 60, 9, 0}},
                          {twice, {2, Christmas + 2, 1, 0}}};
  const OldKeyPlaces places = {{family, {father}}, {food, {rice}}, {again, {rice}}, {twice, {red, reddish}}};
  const Records expected = {
      {father, {3, Christmas, 7, 1}},
      // Rice was in two lessons: the record due first, with the answers of both.
      {rice, {1, Christmas + 1, 7, 3}},
      // One Thai script for two words of one lesson: both get its record.
      {red, {2, Christmas + 2, 1, 0}},
      {reddish, {2, Christmas + 2, 1, 0}},
  };
  EXPECT_EQ(migrate(old, places), expected);
  EXPECT_TRUE(migrate(old, {}).empty());
  const OldRecords huge = {{food, {1, Christmas, 2147483647, 0}}, {again, {1, Christmas, 5, 0}}};
  EXPECT_EQ(migrate(huge, places).at(rice).right, 2147483647) << "counts stop at the largest the file holds";
}

}  // namespace
}  // namespace progress
