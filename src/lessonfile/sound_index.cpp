/*
 * Turns index text into two parallel tables in one pass, a running total giving each clip's
 * offset.
 */
#include "lessonfile/sound_index.h"

#include "core/text.h"

namespace lessons {

void parseSoundIndex(std::string_view text, ClipTable& lengths, ClipTable& offsets) {
  lengths.fill(0);
  offsets.fill(0);
  const auto lines = core::textLines(text, lengths.size());
  std::uint32_t total = 0;  // the archive format sums sizes in 32 bits
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lengths[i] = core::toNumber(lines[i]);
    // Stored before this line's length is added, so the first clip starts at 0.
    offsets[i] = static_cast<std::int32_t>(total);
    total += static_cast<std::uint32_t>(lengths[i]);
  }
}

}  // namespace lessons
