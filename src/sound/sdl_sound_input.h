// The desktop's microphone through SDL's capture devices (PulseAudio, PipeWire's Pulse
// server, ALSA), beside the sound output.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "sound/sound_input.h"

namespace sound {

class SdlSoundInput : public SoundInput {
 public:
  // What the device is asked for; its own rate and channels are taken as they come. 512
  // frames (12 ms at 44.1 kHz) keep the live contour close behind the voice.
  static constexpr int RequestedRate = 44100, RequestedBufferFrames = 512;

  SdlSoundInput() = default;
  SdlSoundInput(const SdlSoundInput&) = delete;
  SdlSoundInput& operator=(const SdlSoundInput&) = delete;
  ~SdlSoundInput() override { close(); }

  // Opens the default capture device of the first driver that has one and starts it.
  // Without one, says once on standard error what was tried and returns false.
  bool open() override;
  bool read(Samples& into, int waitMs) override;
  void close() override;
  double bufferMilliseconds() const override;
  int rate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  std::uint32_t device_ = 0;
  int rate_ = 0, channels_ = 0, bufferFrames_ = 0;
  bool toldNoDevice_ = false;
  // When the device last handed over samples (a server that ended may leave it "playing").
  std::chrono::steady_clock::time_point lastSamples_;
};

}  // namespace sound
