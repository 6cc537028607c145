/*
 * Measures pitch models from a lesson's sound clips and keeps them in the program's ToneModels, by
 * lesson and then by entry and syllable count. toneModel answers from there while the archive's
 * stamp is unchanged; otherwise it points the program at the lesson, lets measure() read the clips
 * and restores the program's state.
 */
#include "trainer/tone_models.h"

#include <utility>

#include "core/text.h"
#include "lessons/lesson_sound.h"
#include "sound/wave_samples.h"

namespace trainer {

namespace {

std::optional<pitch::Utterance> measure(const program::Program& p, int entry, int syllables) {
  const auto bytes = lessons::clipBytes(p, entry);
  if (!bytes) return std::nullopt;
  pitch::Utterance u = pitch::hearRecording(sound::decodeWave(*bytes), syllables);
  if (u.hearing != pitch::Hearing::Voice) return std::nullopt;
  return u;
}

}  // namespace

const pitch::Utterance* toneModel(program::Program& p, const program::ToneItem& item, int syllables) {
  const std::string stem = core::zeroPadded(item.lesson, 3);
  const core::FileStamp archive = core::fileStamp(stem + ".SND");
  program::ToneModelLesson& lesson = p.ToneModels[item.lesson];
  // The lookup above creates a missing lesson, so empty entries mark one not measured yet,
  // whatever its stamp.
  const bool fresh = lesson.entries.empty() || !(lesson.archive == archive);
  const auto key = std::make_pair(item.entry, syllables);
  // A word without a model is kept as an empty optional, so it too is found here and not measured
  // again.
  if (!fresh && lesson.entries.count(key)) {
    const auto& model = lesson.entries[key];
    return model ? &*model : nullptr;
  }
  // The lesson's clip tables are read for the measuring and put back after it.
  const std::string stemBefore = p.LessonStem;
  const lessons::ClipTable lengths = p.ClipLengthTable, offsets = p.ClipOffsetTable;
  p.LessonStem = stem;
  lessons::loadSoundIndex(p);
  if (fresh) {
    // Pointers returned earlier for this lesson point into the entries discarded here and must not
    // be used afterwards.
    lesson = {};
    lesson.archive = archive;
    for (const program::ToneItem& other : p.ToneItems)
      if (other.lesson == item.lesson) lesson.entries[{other.entry, 1}] = measure(p, other.entry, 1);
    // The words saying asks, with as many syllables as each has (those of one are done).
    for (const program::ToneItem& other : p.ToneSayItems) {
      // Two later tones, for example, make the key {entry, 3}.
      const std::pair<int, int> at = {other.entry, 1 + static_cast<int>(other.laterTones.size())};
      if (other.lesson == item.lesson && !lesson.entries.count(at)) lesson.entries[at] = measure(p, at.first, at.second);
    }
  }
  if (!lesson.entries.count(key)) lesson.entries[key] = measure(p, item.entry, syllables);
  p.LessonStem = stemBefore;
  p.ClipLengthTable = lengths;
  p.ClipOffsetTable = offsets;
  const auto& model = lesson.entries[key];
  return model ? &*model : nullptr;
}

}  // namespace trainer
