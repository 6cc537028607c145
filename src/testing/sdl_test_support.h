// For tests that listen to SDL's disk driver: the samples a wave clip becomes on the
// device, worked out independently of the output's own decoding.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/sdl_sound.h"

namespace sound::testing {

// The clip's samples as 16-bit mono at the rate the output asks for, converted by SDL from
// the wave file's bytes; empty when SDL cannot read them. A partial last frame is dropped.
inline std::vector<std::int16_t> deviceSamples(const std::string& wave) {
  SDL_AudioSpec clipFormat{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1, &clipFormat, &buffer, &length))
    return {};
  SDL_AudioCVT cvt{};
  const int needed = SDL_BuildAudioCVT(&cvt, clipFormat.format, clipFormat.channels, clipFormat.freq, AUDIO_S16SYS, 1,
                                       SdlSound::FallbackRate);
  const Uint32 frame = SDL_AUDIO_BITSIZE(clipFormat.format) / 8 * clipFormat.channels;
  length -= length % frame;
  std::vector<Uint8> bytes(static_cast<std::size_t>(length) * std::max(cvt.len_mult, 1));
  std::copy(buffer, buffer + length, bytes.begin());
  SDL_FreeWAV(buffer);
  cvt.buf = bytes.data();
  cvt.len = static_cast<int>(length);
  std::size_t size = length;
  if (needed < 0 || (needed == 1 && SDL_ConvertAudio(&cvt) != 0)) return {};
  if (needed == 1) size = static_cast<std::size_t>(cvt.len_cvt);
  std::vector<std::int16_t> samples(size / 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<Uint8*>(samples.data()));
  return samples;
}

}  // namespace sound::testing
