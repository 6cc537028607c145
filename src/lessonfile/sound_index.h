// A lesson's sound index (NNN.INX): one clip length a line, in decimal; the clips lie one
// after another in the archive (NNN.SND), so a clip's offset is the sum of the lengths
// before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lessons {

// The index has a line for the title record and for each of up to 256 entries.
constexpr std::size_t SoundIndexLines = 257;

// The sound index is read no further than its 257 lines, and no further than this: 257 lines
// of up to 255 characters.
constexpr std::size_t MaxSoundIndexBytes = SoundIndexLines * 256;

using ClipTable = std::array<std::int32_t, SoundIndexLines>;

// Fills the clip length and offset tables from the text of an index, both rebuilt from
// empty: lines past the last, and past SoundIndexLines, leave zeros.
void parseSoundIndex(std::string_view text, ClipTable& lengths, ClipTable& offsets);

}  // namespace lessons
