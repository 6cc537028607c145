// The sound index and sound archive of a lesson, and playing one clip of it.
#pragma once

#include "core/program.h"

namespace sound {

// Reads LessonStem's sound index into the clip length and offset tables.
void loadSoundIndex(core::Program& p);

// Plays clip k of LessonStem's archive through a temporary wave file and returns when it has
// been played.
void playClip(core::Program& p, int k);

}  // namespace sound
