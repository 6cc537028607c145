#include "numbers/thai_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <random>

#include "testing/numbers_fixture.h"

namespace numbers {
namespace {

// The thirteen clips of a number's slots in playing order, 0 for an empty slot.
std::vector<int> playingOrder(const NumberSlots& slots) {
  std::vector<int> clips;
  for (int slot = 13; slot >= 1; --slot) clips.push_back(core::toNumber(slots[slot]));
  return clips;
}

std::vector<int> withoutPauses(const std::vector<int>& clips) {
  std::vector<int> words;
  for (int c : clips)
    if (c != 0) words.push_back(c);
  return words;
}

// Reads Thai number words back into a number, place by place from the highest, and accepts
// only the forms a speaker uses: "ten" alone for one ten, the tens word for two, the final
// one after a non-zero tens digit. Anything else is no number.
std::optional<std::int64_t> readThaiNumber(const std::vector<int>& words) {
  if (words == std::vector<int>{18}) return 0;
  if (words.empty()) return std::nullopt;
  std::int64_t digit[7] = {};
  int lastPlace = 7;
  for (std::size_t i = 0; i < words.size();) {
    const int w = words[i++];
    const int next = i < words.size() ? words[i] : -1;
    int place = -1, d = 0;
    if (w >= 1 && w <= 9) {
      d = w;
      if (next >= 13 && next <= 17) {
        place = next - 11;  // hundred 2 ... million 6
        ++i;
      } else if (next == 10) {
        if (d <= 2) return std::nullopt;  // "one ten" and "two ten" are not said
        place = 1;
        ++i;
      } else {
        place = 0;
        if (d == 1 && lastPlace == 1) return std::nullopt;  // needs the final-one word
      }
    } else if (w == 12 && next == 10) {
      d = 2, place = 1;
      ++i;
    } else if (w == 10) {
      d = 1, place = 1;
    } else if (w == 11 && lastPlace == 1) {
      d = 1, place = 0;
    } else {
      return std::nullopt;
    }
    if (place >= lastPlace) return std::nullopt;
    lastPlace = place;
    digit[place] = d;
  }
  std::int64_t value = 0;
  for (int place = 6; place >= 0; --place) value = value * 10 + digit[place];
  return value;
}

TEST(BuildNumberSlots, TableOfFilledSlots) {
  const struct {
    std::int32_t number;
    std::map<int, std::string> filled;
    std::vector<int> heard;
  } cases[] = {
      {0, {{1, "018"}}, {18}},
      {1, {{1, "001"}}, {1}},
      {10, {{2, "010"}}, {10}},
      {11, {{1, "011"}, {2, "010"}}, {10, 11}},
      {12, {{1, "002"}, {2, "010"}}, {10, 2}},
      {20, {{2, "010"}, {3, "012"}}, {12, 10}},
      {21, {{1, "011"}, {2, "010"}, {3, "012"}}, {12, 10, 11}},
      {30, {{2, "010"}, {3, "003"}}, {3, 10}},
      {101, {{1, "001"}, {3, "013"}, {4, "001"}}, {1, 13, 1}},
      {111, {{1, "011"}, {2, "010"}, {3, "013"}, {4, "001"}}, {1, 13, 10, 11}},
      {250, {{2, "010"}, {3, "005"}, {4, "013"}, {5, "002"}}, {2, 13, 5, 10}},
      {1001, {{1, "001"}, {4, "014"}, {5, "001"}}, {1, 14, 1}},
      {1011, {{1, "011"}, {2, "010"}, {4, "014"}, {5, "001"}}, {1, 14, 10, 11}},
      {20000, {{5, "015"}, {6, "002"}}, {2, 15}},
      {11000, {{4, "014"}, {5, "001"}, {6, "015"}, {7, "001"}}, {1, 15, 1, 14}},
      {1000000, {{7, "017"}, {8, "001"}}, {1, 17}},
      {1000005, {{1, "005"}, {7, "017"}, {8, "001"}}, {1, 17, 5}},
      {9999999,
       {{1, "009"}, {2, "010"}, {3, "009"}, {4, "013"}, {5, "009"}, {6, "014"}, {7, "009"}, {8, "015"},
        {9, "009"}, {10, "016"}, {11, "009"}, {12, "017"}, {13, "009"}},
       {9, 17, 9, 16, 9, 15, 9, 14, 9, 13, 9, 10, 9}},
  };
  for (const auto& c : cases) {
    const NumberSlots slots = buildNumberSlots(c.number);
    for (int slot = 0; slot <= 13; ++slot) {
      const auto it = c.filled.find(slot);
      EXPECT_EQ(slots[slot], it == c.filled.end() ? "" : it->second) << c.number << " slot " << slot;
    }
    EXPECT_EQ(withoutPauses(playingOrder(slots)), c.heard) << c.number;
  }
}

TEST(BuildNumberSlots, ClipZeroStandsInEveryEmptySlotInPlace) {
  const struct {
    std::int32_t number;
    std::vector<int> clips;
  } cases[] = {
      {5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}},
      {10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0}},
      {1000005, {0, 0, 0, 0, 0, 1, 17, 0, 0, 0, 0, 0, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(playingOrder(buildNumberSlots(c.number)), c.clips) << c.number;
}

TEST(BuildNumberSlots, ValuesWithoutWordingGiveEmptySlots) {
  for (std::int32_t n : {-1, -5, 10000000, 12345678, INT32_MAX, INT32_MIN})
    for (const std::string& slot : buildNumberSlots(n)) EXPECT_EQ(slot, "") << n;
}

TEST(BuildNumberSlots, EveryNumberReadsBackFromItsWords) {
  std::vector<std::int32_t> numbers;
  for (std::int32_t n = 0; n <= 100000; ++n) numbers.push_back(n);
  std::mt19937 engine(2024);
  std::uniform_int_distribution<std::int32_t> any(0, MaxSpokenNumber);
  for (int i = 0; i < 200000; ++i) numbers.push_back(any(engine));
  for (std::int32_t n = MaxSpokenNumber - 1000; n <= MaxSpokenNumber; ++n) numbers.push_back(n);
  for (std::int32_t n : numbers) {
    const NumberSlots slots = buildNumberSlots(n);
    ASSERT_EQ(slots[0], "") << n;
    for (int slot = 1; slot <= 13; ++slot) {
      const std::string& code = slots[slot];
      const int clip = core::toNumber(code);
      ASSERT_TRUE(code.empty() || (code.size() == 3 && clip >= 1 && clip <= 18)) << n << " slot " << slot;
    }
    const auto read = readThaiNumber(withoutPauses(playingOrder(slots)));
    ASSERT_TRUE(read.has_value()) << n;
    ASSERT_EQ(*read, n);
  }
}

TEST(ReadThaiNumber, RejectsWordingsNoSpeakerUses) {
  // The reader above is what the property test trusts; make sure it refuses wrong forms.
  const std::vector<int> wrong[] = {{1, 10}, {2, 10}, {10, 1}, {11}, {1, 13, 2, 13}, {13}, {12}, {}, {18, 1}};
  for (const auto& words : wrong) EXPECT_FALSE(readThaiNumber(words).has_value()) << words.size();
  EXPECT_EQ(readThaiNumber({1, 13, 10, 11}), 111);
  EXPECT_EQ(readThaiNumber({12, 10, 1}).has_value(), false);
  EXPECT_EQ(readThaiNumber({1, 14, 1}), 1001);
}

TEST(SpeakNumber, PlaysThirteenClipsOfTheSlotsFromTheArchive) {
  testing::ProgramWith000 t;
  std::mt19937 engine(99);
  std::uniform_int_distribution<std::int32_t> any(0, MaxSpokenNumber);
  std::vector<std::int32_t> numbers = {0, 5, 10, 21, 1000005, MaxSpokenNumber};
  for (int i = 0; i < 200; ++i) numbers.push_back(any(engine));
  for (std::int32_t n : numbers) {
    t.trace.clear();
    speakNumber(t.p, n);
    EXPECT_EQ(t.trace.clips(), playingOrder(buildNumberSlots(n))) << n;
    EXPECT_EQ(t.p.NumberSlots, buildNumberSlots(n)) << n;
  }
}

TEST(SpeakNumber, PlayLinesNameTheClipAndItsBytes) {
  testing::ProgramWith000 t;
  speakNumber(t.p, 5);
  ASSERT_EQ(t.trace.lines.size(), 13u);
  // The test archive's clip k has k + 1 bytes.
  EXPECT_EQ(t.trace.lines[0].substr(0, 7), "play 0 ");
  EXPECT_EQ(t.trace.lines[0].substr(t.trace.lines[0].size() - 2), " 1");
  EXPECT_EQ(t.trace.lines[12].substr(0, 7), "play 5 ");
  EXPECT_EQ(t.trace.lines[12].substr(t.trace.lines[12].size() - 2), " 6");
}

TEST(SpeakNumber, NegativeOrTooLargeNotAtAll) {
  testing::ProgramWith000 t;
  const struct {
    std::int32_t number;
    std::int32_t spokenAs;  // -1: nothing is played
  } cases[] = {{0, 0}, {MaxSpokenNumber, MaxSpokenNumber}, {-1, -1}, {-5, -1}, {-21, -1}, {-9999999, -1}, {10000000, -1}, {-10000000, -1}, {INT32_MAX, -1},
               {INT32_MIN, -1}};
  for (const auto& c : cases) {
    t.trace.clear();
    speakNumber(t.p, c.number);
    const std::vector<int> expected = c.spokenAs < 0 ? std::vector<int>{} : playingOrder(buildNumberSlots(c.spokenAs));
    EXPECT_EQ(t.trace.clips(), expected) << c.number;
  }
}

}  // namespace
}  // namespace numbers
