// The model contours the learner's voice is drawn against and judged by, measured from the
// words' own clips exactly as the learner's voice is measured.
#pragma once

#include "pitch/tone_judge.h"
#include "program/program.h"

namespace trainer {

// The model of a tone-trainer word said as the given number of syllables. The first time a
// word of a lesson is asked, all the trainer's words of that lesson are measured (about a
// millisecond per second of voice, a few tens for a lesson) and kept in memory while the
// lesson's sound archive stays the same file, unchanged. nullptr where the word has no clip
// or its clip no voice. The program's loaded lesson and its clip tables are left as they were.
const pitch::Utterance* toneModel(program::Program& p, const program::ToneItem& item, int syllables);

}  // namespace trainer
