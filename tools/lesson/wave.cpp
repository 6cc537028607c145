#include "wave.h"

#include <SDL.h>

#include <cstdint>

namespace lessontool {

std::string waveProblem(const std::string& bytes) {
  if (bytes.empty()) return "an empty file";
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return SDL_GetError();
  SDL_AudioSpec clipFormat;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &clipFormat, &samples, &length)) return SDL_GetError();
  SDL_FreeWAV(samples);
  return "";
}

namespace {

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string silentWave() {
  // An even number of samples keeps the data chunk word-aligned without a pad byte.
  constexpr std::uint32_t sampleCount = 56;  // about 5 ms
  constexpr std::uint32_t rate = 11025;
  std::string w = "RIFF";
  appendLittleEndian(w, 36 + sampleCount, 4);
  w += "WAVEfmt ";
  appendLittleEndian(w, 16, 4);
  appendLittleEndian(w, 1, 2);  // PCM
  appendLittleEndian(w, 1, 2);  // mono
  appendLittleEndian(w, rate, 4);
  appendLittleEndian(w, rate, 4);  // bytes per second
  appendLittleEndian(w, 1, 2);     // block align
  appendLittleEndian(w, 8, 2);     // bits per sample
  w += "data";
  appendLittleEndian(w, sampleCount, 4);
  w.append(sampleCount, static_cast<char>(0x80));  // the zero line of unsigned 8-bit samples
  return w;
}

}  // namespace lessontool
