// Wave clips as Vocarro plays them: the same SDL decoder decides whether a clip is usable.
#pragma once

#include <string>

namespace lessontool {

// A clip may hold at most this many bytes, or the player's copy wraps around.
constexpr int MaxClipBytes = 32767;

// Empty when SDL decodes bytes as a wave file, else SDL's reason.
std::string waveProblem(const std::string& bytes);

// A few milliseconds of silence, 8-bit mono at 11025 Hz: the clip of a lesson's title record,
// which nothing asks to hear.
std::string silentWave();

}  // namespace lessontool
