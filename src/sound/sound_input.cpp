#include "sound/sound_input.h"

#include <algorithm>

#include "core/files.h"

namespace sound {

namespace {
// A recording longer than a learner would make for one word is not read whole.
constexpr std::size_t MaxRecordingBytes = std::size_t{16} << 20;
}  // namespace

bool FileSoundInput::open() {
  const auto bytes = core::readRegularFile(file_, MaxRecordingBytes);
  samples_ = bytes ? decodeWave(*bytes) : Samples{};
  at_ = 0;
  return samples_.rate > 0;
}

bool FileSoundInput::read(Samples& into, int) {
  if (samples_.rate <= 0) return false;
  into.rate = samples_.rate;
  const std::size_t chunk = static_cast<std::size_t>(samples_.rate * ChunkSeconds);
  const std::size_t from = std::min(at_, samples_.mono.size()), to = std::min(at_ + chunk, samples_.mono.size());
  into.mono.insert(into.mono.end(), samples_.mono.begin() + static_cast<std::ptrdiff_t>(from),
                   samples_.mono.begin() + static_cast<std::ptrdiff_t>(to));
  into.mono.resize(into.mono.size() + chunk - (to - from), 0.0f);
  // The file's clipped samples count once it has been read to its end.
  if (from < samples_.mono.size() && to == samples_.mono.size()) into.clipped += samples_.clipped;
  at_ += chunk;
  return true;
}

}  // namespace sound
