#include "sound/sound_input.h"

#include <algorithm>

#include "core/files.h"

namespace sound {

namespace {
// A recording longer than a learner would make for one word is not read whole.
constexpr std::size_t MaxRecordingBytes = std::size_t{16} << 20;
}  // namespace

SoundInput& noMicrophone() {
  static NoSoundInput none;
  return none;
}

bool FileSoundInput::load() {
  const std::string& file = files_.empty() ? std::string() : files_[std::min(next_, files_.size() - 1)];
  const auto bytes = core::readRegularFile(file, MaxRecordingBytes);
  samples_ = bytes ? decodeWave(*bytes) : Samples{};
  at_ = 0;
  return samples_.rate > 0;
}

// Opened, the first recording's file is there to be read: a file that cannot be heard is no
// microphone from the start.
bool FileSoundInput::open() {
  next_ = 0;
  open_ = load();
  return open_;
}

// A file that cannot be heard by then (removed, damaged) ends the recording as a microphone
// that went away.
void FileSoundInput::resume() {
  if (!open_) return;
  load();
  ++next_;
}

void FileSoundInput::close() {
  open_ = false;
  samples_ = {};
}

bool FileSoundInput::read(Samples& into, int) {
  if (!open_ || samples_.rate <= 0) return false;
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
