/*
 * Checks parseSoundIndex on a plain index, then on a table of edge cases that each look at one
 * clip.
 */
#include "lessonfile/sound_index.h"

#include <gtest/gtest.h>

#include <string>

namespace lessons {
namespace {

TEST(SoundIndex, OffsetsAreTheSumsOfTheLengthsBefore) {
  ClipTable lengths, offsets;
  parseSoundIndex("1200\r\n3400\r\n900", lengths, offsets);
  const int lengthsWanted[] = {1200, 3400, 900}, offsetsWanted[] = {0, 1200, 4600};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(lengths[k], lengthsWanted[k]) << k;
    EXPECT_EQ(offsets[k], offsetsWanted[k]) << k;
  }
  EXPECT_EQ(lengths[3], 0);
}

TEST(SoundIndex, LinesAndTheirLimits) {
  std::string lines256, lines300;
  // Line i holds i + 1, so clip 255 starts at 1 + 2 + ... + 255 = 32640.
  for (int i = 0; i < 256; ++i) lines256 += std::to_string(i + 1) + "\n";
  // More lines than slots: the last slot, 256, starts after 256 tens, at 2560.
  for (int i = 0; i < 300; ++i) lines300 += "10\n";
  // A line that is no number counts as 0 but keeps its slot: after 5 and abc, the 7 is clip 2 at
  // offset 5.
  const struct {
    const char* what;
    std::string index;
    int clip, length, offset;
  } cases[] = {
      {"256 lines: clip 255", lines256, 255, 256, 255 * 256 / 2},
      {"300 lines: the 257th is read", lines300, 256, 10, 2560},
      {"a line that is no number", "5\nabc\n7\n", 2, 7, 5},
      {"blanks before a number", "  12\n3\n", 1, 3, 12},
      {"empty lines count", "\n\n4\n", 2, 4, 0},
      {"empty index", "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    ClipTable lengths, offsets;
    // None of these indexes yields -1, so a slot left unwritten shows.
    lengths.fill(-1);
    offsets.fill(-1);
    parseSoundIndex(c.index, lengths, offsets);
    EXPECT_EQ(lengths[c.clip], c.length) << c.what;
    EXPECT_EQ(offsets[c.clip], c.offset) << c.what;
    // Whatever the tables held before is gone, past the index's last line too.
    EXPECT_NE(lengths[SoundIndexLines - 1], -1) << c.what;
    EXPECT_NE(offsets[SoundIndexLines - 1], -1) << c.what;
  }
}

}  // namespace
}  // namespace lessons
