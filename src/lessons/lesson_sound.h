// The sound index and sound archive of a lesson, and playing one clip of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lessonfile/sound_index.h"
#include "program/program.h"

namespace lessons {

// Clips are copied from the archive in chunks of at most this many bytes.
constexpr int ClipChunk = 32767;

// The longest clip that is copied. The format holds 32,767 bytes, but recordings made since
// are longer and are copied whole; 8 MiB is 30 s of 16-bit stereo at 48 kHz with room to
// spare, and keeps a damaged index line from copying gigabytes.
constexpr std::int64_t MaxClipBytes = std::int64_t{8} << 20;

// The temporary wave file of a counter value: 7 gives "TEMP7.WAV".
std::string tempClipName(std::uint8_t counter);

// Reads LessonStem's sound index into the clip length and offset tables, rebuilt from empty.
// A missing index leaves the lesson silent. Does nothing while the dictionary is active
// without a lesson.
void loadSoundIndex(program::Program& p);

// Plays clip k of LessonStem's archive through a temporary wave file and returns when it has
// been played. Clip numbers outside the tables, a missing archive, or a temporary file that
// cannot be written play nothing, silently; the temporary file never outlives the call.
void playClip(program::Program& p, int k);

// The bytes of clip k of LessonStem's archive (a wave file), as playClip would play them;
// nullopt where playClip plays nothing.
std::optional<std::string> clipBytes(const program::Program& p, int k);

}  // namespace lessons
