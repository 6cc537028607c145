#include "sound/sdl_sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/files.h"

namespace sound {

namespace {

// How long the device waits, after a clip has ended, for the next clip of a sequence
// before it fills in silence. Clips of a spoken number follow each other within a few
// milliseconds, so they join without a gap.
constexpr auto SequencePause = std::chrono::milliseconds(250);

// How long past a clip's own length playFile waits for the device: one that stops asking
// for samples must not hang the program.
constexpr auto DeviceGrace = std::chrono::seconds(2);

// The largest wave file read: the longest clip allowed at the highest rate, in stereo 32-bit
// samples, is 23 MB.
constexpr std::size_t MaxWaveFileBytes = std::size_t{32} << 20;

// A wave header may claim far more bytes for a chunk than the file holds, and SDL sets aside
// memory for the whole claim before it reads: a damaged clip of a few hundred bytes could ask
// for gigabytes. Every claim is cut to the bytes that follow it.
// SDL also reads a file that begins with "WAVE", without its RIFF header.
void cutChunkClaims(std::string& bytes) {
  std::size_t first = 0;
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
    first = 12;
  else if (bytes.compare(0, 4, "WAVE") == 0)
    first = 4;
  else
    return;
  for (std::size_t at = first; at + 8 <= bytes.size();) {
    auto* size = reinterpret_cast<unsigned char*>(bytes.data() + at + 4);
    std::uint32_t claim = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::uint32_t>(size[3]) << 24;
    const std::size_t room = bytes.size() - at - 8;
    if (claim > room) {
      claim = static_cast<std::uint32_t>(room);
      for (int i = 0; i < 4; ++i) size[i] = static_cast<unsigned char>(claim >> (8 * i));
    }
    at += 8 + claim + (claim & 1);  // chunks are padded to even lengths
  }
}

}  // namespace

SdlSound::~SdlSound() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (device_) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::openDevice() {
  if (device_) return true;
  // SDL's own signal handlers would swallow Ctrl+C.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!initialised_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    initialised_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = RequestedRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = RequestedBufferFrames;
  want.callback = callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (!device_) {
    // No device or no sound server: start from scratch next time, one may have appeared.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
    return false;
  }
  rate_ = have.freq;
  channels_ = have.channels;
  format_ = have.format;
  silence_ = have.silence;
  frameBytes_ = SDL_AUDIO_BITSIZE(have.format) / 8 * have.channels;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

std::vector<std::uint8_t> SdlSound::decode(const std::string& file) const {
  auto bytes = core::readRegularFile(file, MaxWaveFileBytes);
  if (!bytes) return {};
  cutChunkClaims(*bytes);
  SDL_AudioSpec clipFormat{};
  Uint8* wave = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, &clipFormat, &wave, &length))
    return {};
  SDL_AudioCVT cvt{};
  const int needed = SDL_BuildAudioCVT(&cvt, clipFormat.format, clipFormat.channels, clipFormat.freq, format_, channels_, rate_);
  const Uint32 sourceFrame = SDL_AUDIO_BITSIZE(clipFormat.format) / 8 * clipFormat.channels;
  // Checked before anything is converted: converting is what takes the time and memory.
  const bool spokenWord = clipFormat.freq >= MinClipRate && clipFormat.freq <= MaxClipRate &&
                          clipFormat.channels >= 1 && clipFormat.channels <= MaxClipChannels && sourceFrame > 0 &&
                          length / sourceFrame <= static_cast<Uint32>(MaxClipSeconds * clipFormat.freq);
  std::vector<std::uint8_t> samples;
  if (needed >= 0 && spokenWord) {
    length -= length % sourceFrame;
    samples.resize(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy_n(wave, length, samples.begin());
    cvt.buf = samples.data();
    cvt.len = static_cast<int>(length);
    if (needed == 0) {
      samples.resize(length);
    } else if (SDL_ConvertAudio(&cvt) == 0) {
      samples.resize(static_cast<std::size_t>(cvt.len_cvt));
    } else {
      samples.clear();
    }
  }
  SDL_FreeWAV(wave);
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(frameBytes_));
  return samples;
}

void SdlSound::playFile(const std::string& file) {
  if (!openDevice()) return;
  std::vector<std::uint8_t> samples = decode(file);
  if (samples.empty()) return;
  const auto length = std::chrono::duration<double>(static_cast<double>(samples.size()) / (rate_ * frameBytes_));
  std::unique_lock<std::mutex> lock(mutex_);
  clip_ = std::move(samples);
  position_ = 0;
  ended_ = false;
  changed_.notify_all();
  if (!changed_.wait_for(lock, length + DeviceGrace, [this] { return ended_; })) {
    ended_ = true;
    clip_.clear();
  }
}

std::chrono::steady_clock::time_point SdlSound::lastClipStart() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clipStart_;
}

void SdlSound::callback(void* self, Uint8* out, int length) { static_cast<SdlSound*>(self)->fill(out, length); }

// Runs on the device's thread, once per device buffer.
void SdlSound::fill(std::uint8_t* out, int length) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!ended_ && position_ == clip_.size()) {
    // The buffer before this one carried the clip's last samples to the device.
    ended_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, SequencePause, [this] { return !ended_ || closing_; });
  }
  std::size_t copied = 0;
  if (!ended_) {
    if (position_ == 0) clipStart_ = std::chrono::steady_clock::now();
    copied = std::min(static_cast<std::size_t>(length), clip_.size() - position_);
    std::copy_n(clip_.begin() + static_cast<std::ptrdiff_t>(position_), copied, out);
    position_ += copied;
  }
  std::memset(out + copied, silence_, static_cast<std::size_t>(length) - copied);
}

}  // namespace sound
