// Where the program's clips are heard: the desktop's device, or nothing.
#pragma once

#include <string>

namespace sound {

// Plays a wave file given by name and returns when it has ended. Silent when there is no
// sound device.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void playFile(const std::string& file) = 0;
  // Why nothing is heard, when the output has just found that out (no device, no server),
  // given once and then ""; the program tells the user, who may never see standard error.
  virtual std::string takeNotice() { return ""; }
  // Called once as the program ends: waits until what was handed over has been heard, so that
  // a clip the device still holds when the user leaves is heard whole. Nothing to wait for
  // where playFile returns after the last sample.
  virtual void finish() {}
};

// What plays where no sound is wanted (scripted runs on the headless backend, tests).
class SilentSound : public SoundOutput {
 public:
  void playFile(const std::string&) override {}
};

}  // namespace sound
