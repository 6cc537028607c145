// The samples of a wave file as the pitch analysis wants them: one channel of floats in
// [-1, 1] at the file's own rate. The clips of the lessons and the recordings fed to the
// headless microphone are read through it.
#pragma once

#include <string>
#include <vector>

namespace sound {

struct Samples {
  int rate = 0;
  std::vector<float> mono;
  // The loudest sample of any channel reached full scale this many times: a recording that
  // was driven into clipping.
  std::size_t clipped = 0;
};

// Reads integer PCM of 8, 16, 24 or 32 bits or 32-bit float, any number of channels (mixed
// down), any rate from 4000 to 192000 Hz. Anything else, or a damaged header, gives no
// samples and rate 0: there is nothing to hear in it.
Samples decodeWave(const std::string& bytes);

// Mixes interleaved channels down to one; counts the samples at full scale on the way.
Samples mixDown(const float* interleaved, std::size_t frames, int channels, int rate);

}  // namespace sound
