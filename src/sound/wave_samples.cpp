/*
 * Turns the bytes of a RIFF wave file into one channel of floats. decodeWave walks the chunks
 * until it meets the data, checks the format fields it gathered on the way, scales each sample to
 * a float and passes the interleaved values to mixDown. That averages the channels and counts the
 * loud samples. A refused file comes back as a default Samples, with rate 0.
 */
#include "sound/wave_samples.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace sound {

namespace {

constexpr int MinRate = 4000, MaxRate = 192000, MaxChannels = 8;
// Within a hair of full scale: what a converter gives when the voice is louder than it takes.
constexpr float FullScale = 0.98f;

// The caller must have checked that at + bytes lies within b. The cast to unsigned char keeps a
// byte of 0x80 or more from spreading its sign over the higher bits.
std::uint32_t little(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

}  // namespace

Samples mixDown(const float* interleaved, std::size_t frames, int channels, int rate) {
  Samples out;
  out.rate = rate;
  out.mono.resize(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) {
      const float v = interleaved[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      sum += v;
      // Counted per channel before averaging, which would hide it: 1.0 beside 0.0 mixes to 0.5.
      if (std::fabs(v) >= FullScale) ++out.clipped;
    }
    out.mono[f] = sum / static_cast<float>(channels);
  }
  return out;
}

Samples decodeWave(const std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return {};
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::size_t dataAt = 0, dataBytes = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::size_t size = little(b, at + 4, 4), room = b.size() - at - 8;
    // The last field read ends 16 bytes into the chunk.
    if (b.compare(at, 4, "fmt ") == 0 && size >= 16 && size <= room) {
      format = static_cast<int>(little(b, at + 8, 2));
      channels = static_cast<int>(little(b, at + 10, 2));
      rate = static_cast<int>(little(b, at + 12, 4));
      bits = static_cast<int>(little(b, at + 22, 2));
      // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its GUID.
      if (format == 0xFFFE && size >= 40) format = static_cast<int>(little(b, at + 32, 2));
    } else if (b.compare(at, 4, "data") == 0) {
      dataAt = at + 8;
      dataBytes = size < room ? size : room;  // a recording cut short keeps what it has
      break;
    }
    if (size > room) return {};
    // Chunks start at even offsets, so a size of 17 advances by 18 past the header.
    at += 8 + size + (size & 1);
  }
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floats = format == 3 && bits == 32;
  // Refusing zero channels here also keeps the division below from being by zero. A data chunk met
  // before the format chunk fails too, as the fields are still 0.
  if (!(pcm || floats) || channels < 1 || channels > MaxChannels || rate < MinRate || rate > MaxRate || !dataAt)
    return {};
  const int bytes = bits / 8;
  // Rounds down, so an incomplete last frame is dropped.
  const std::size_t frames = dataBytes / static_cast<std::size_t>(bytes * channels);
  std::vector<float> values(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t at = dataAt + i * static_cast<std::size_t>(bytes);
    const std::uint32_t raw = little(b, at, bytes);
    if (floats) {
      float f;
      std::memcpy(&f, &raw, sizeof f);
      values[i] = std::isfinite(f) ? f : 0.0f;
    } else if (bits == 8) {
      values[i] = (static_cast<float>(raw) - 128.0f) / 128.0f;  // 8-bit wave samples are unsigned
    } else {
      // Sign-extend from the sample's width.
      const int shift = 32 - bits;
      // For 24 bits, 0xE00000 shifts up to 0xE0000000 and back to -2097152, which over 8388608
      // gives -0.25.
      const auto s = static_cast<std::int32_t>(raw << shift) >> shift;
      values[i] = static_cast<float>(s) / static_cast<float>(std::int64_t{1} << (bits - 1));
    }
  }
  return mixDown(values.data(), frames, channels, rate);
}

}  // namespace sound
