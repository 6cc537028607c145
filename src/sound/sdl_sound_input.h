// The desktop's microphone through SDL's capture devices (PulseAudio, PipeWire's Pulse
// server, ALSA), beside the sound output: the output's keeper opens and closes it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "sound/sdl_sound.h"
#include "sound/sound_input.h"

namespace sound {

class SdlSoundInput : public SoundInput {
 public:
  // What the device is asked for; its own rate and channels are taken as they come. 512
  // frames (12 ms at 44.1 kHz) keep the live contour close behind the voice.
  static constexpr int RequestedRate = 44100, RequestedBufferFrames = 512;
  // A device that has handed over nothing for this long while open has stopped, whatever its
  // status says (a server that ended, a source that stalled).
  static constexpr std::chrono::seconds Silent{1};

  explicit SdlSoundInput(SdlSound& output) : output_(output) {}
  SdlSoundInput(const SdlSoundInput&) = delete;
  SdlSoundInput& operator=(const SdlSoundInput&) = delete;
  ~SdlSoundInput() override { close(); }

  // Opens the default capture device, paused until resume. Without one, says once on standard error
  // what was tried and returns false.
  bool open() override;
  bool read(Samples& into, int waitMs) override;
  // Returns at once; the keeper closes the device (see SdlSound::closeCapture).
  void close() override;
  void resume() override;
  void pause() override;
  double bufferMilliseconds() const override;
  int rate() const { return device_.rate; }
  int channels() const { return device_.channels; }

 private:
  SdlSound& output_;
  SdlSound::CaptureDevice device_;
  bool toldNoDevice_ = false;
  // The device stopped handing over samples: its server is found anew at the next open.
  bool gone_ = false;
  // When the device last handed over samples (a server that ended may leave it "playing").
  std::chrono::steady_clock::time_point lastSamples_;
};

}  // namespace sound
