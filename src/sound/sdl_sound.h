// The sound output of the desktop: plays a wave file on the default audio device through
// SDL, to its end, before returning.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sound/sound_output.h"

namespace sound {

class SdlSound : public SoundOutput {
 public:
  // What the device is asked for; clips are converted to whatever it gives. A small buffer
  // keeps the clips of a spoken number close together.
  static constexpr int RequestedRate = 44100;
  static constexpr int RequestedBufferFrames = 256;

  SdlSound() = default;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;
  ~SdlSound() override;

  // Decodes the file, plays it and returns when its last samples have gone to the device.
  // A file SDL cannot read plays nothing. Without a device nothing is heard and the next
  // call tries again.
  void playFile(const std::string& file) override;

  // When the first samples of the last clip went to the device, for the benchmark.
  std::chrono::steady_clock::time_point lastClipStart() const;

 private:
  bool openDevice();
  std::vector<std::uint8_t> decode(const std::string& file) const;
  void fill(std::uint8_t* out, int length);
  static void callback(void* self, std::uint8_t* out, int length);

  std::uint32_t device_ = 0;
  bool initialised_ = false;
  // The device's format.
  int rate_ = 0, channels_ = 0, frameBytes_ = 0;
  std::uint16_t format_ = 0;
  std::uint8_t silence_ = 0;

  // Shared with the device's thread.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint8_t> clip_;
  std::size_t position_ = 0;
  bool ended_ = true;
  bool closing_ = false;
  std::chrono::steady_clock::time_point clipStart_;
};

}  // namespace sound
