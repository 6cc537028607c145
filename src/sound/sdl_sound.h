// The sound output of the desktop: plays a wave file on the default audio device through
// SDL's own queue, so that the device's real-time thread never waits for the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/sound_output.h"

namespace sound {

class SdlSound : public SoundOutput {
 public:
  // What the device is asked for; clips are converted to whatever it gives. On a sound
  // server 256 and 512 frames crackled beside a busy process per core; with other builds
  // loading the machine five times over, 1024 frames still dropped out now and then, 2048
  // (46 ms) more rarely. The clips of a sequence join without a gap whatever the buffer.
  static constexpr int RequestedRate = 44100;
  static constexpr int RequestedBufferFrames = 2048;
  // What a clip of a spoken word can be. A clip outside these is a damaged header and plays
  // nothing: converted to the device's rate it could last for hours and fill gigabytes.
  static constexpr int MinClipRate = 4000, MaxClipRate = 96000, MaxClipChannels = 2, MaxClipSeconds = 30;

  // bufferFrames is for measurements of other buffer sizes; the program keeps the default.
  explicit SdlSound(int bufferFrames = RequestedBufferFrames) : requestedFrames_(bufferFrames) {}
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;
  // Finishes: what was handed over is played to its end.
  ~SdlSound() override;

  // Decodes the file, hands its samples to the device and returns when the device needs at
  // most one more buffer to take the last of them, so that the next clip of a sequence is
  // queued behind them before the device runs dry. A file SDL cannot read plays nothing.
  // Without a device nothing is heard (the first time, one line on standard error says
  // what was tried) and the next call tries again.
  void playFile(const std::string& file) override;

  // Waits until the device has played everything handed to it, then closes it; the next
  // play opens it again.
  void finish() override;

  // When the device took the first samples of the last clip, for the benchmark.
  std::chrono::steady_clock::time_point lastClipStart() const { return clipStart_; }
  // The buffer the device was opened with, in milliseconds; 0 while it is closed.
  double bufferMilliseconds() const;

 private:
  bool openDevice();
  bool openWith(const std::string& driver, std::string& tried);
  void closeDevice();
  std::vector<std::uint8_t> decode(const std::string& file) const;
  bool waitUntilQueued(std::uint32_t atMost);

  int requestedFrames_;
  std::uint32_t device_ = 0;
  // The device's format.
  int rate_ = 0, channels_ = 0, frameBytes_ = 0, bufferFrames_ = 0;
  std::uint16_t format_ = 0;
  // Whether the line about a missing device has been written since a device last opened.
  bool toldNoDevice_ = false;
  std::chrono::steady_clock::time_point clipStart_;
};

}  // namespace sound
