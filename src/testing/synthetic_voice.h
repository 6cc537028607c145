// A voice made from numbers for the pitch tests: harmonics of a pitch that follows a contour,
// with a syllable's rise and fall in loudness, and a wave file to hold it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

// seconds of voice at rate, its pitch hz(t) for t from 0 to 1 across it, peak amplitude peak.
inline std::vector<float> voice(double seconds, int rate, const std::function<double(double)>& hz, double peak = 0.5) {
  const std::size_t n = static_cast<std::size_t>(seconds * rate);
  std::vector<float> out(n);
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    phase += 2 * M_PI * hz(t) / rate;
    double v = 0;
    for (int k = 1; k <= 12; ++k) v += std::sin(k * phase) / k;
    const double envelope = std::sin(M_PI * std::min(1.0, std::min(t, 1 - t) * 8) / 2);
    out[i] = static_cast<float>(peak * envelope * v / 1.8);
  }
  return out;
}

inline std::vector<float> silence(double seconds, int rate) {
  return std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.0f);
}

inline std::vector<float> joined(std::vector<std::vector<float>> parts) {
  std::vector<float> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A 16-bit PCM wave file of the samples, the same on every channel.
inline std::string waveFile(const std::vector<float>& samples, int rate, int channels = 1) {
  auto le = [](std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2 * static_cast<std::size_t>(channels));
  std::string w = "RIFF";
  le(w, 36 + data, 4);
  w += "WAVEfmt ";
  le(w, 16, 4);
  le(w, 1, 2);
  le(w, static_cast<std::uint32_t>(channels), 2);
  le(w, static_cast<std::uint32_t>(rate), 4);
  le(w, static_cast<std::uint32_t>(rate * 2 * channels), 4);
  le(w, static_cast<std::uint32_t>(2 * channels), 2);
  le(w, 16, 2);
  w += "data";
  le(w, data, 4);
  for (float f : samples) {
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767));
    for (int c = 0; c < channels; ++c) le(w, static_cast<std::uint16_t>(v), 2);
  }
  return w;
}

}  // namespace fixture
