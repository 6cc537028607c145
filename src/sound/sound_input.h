// Where what the learner says comes from: the desktop's microphone, a wave file standing in
// for it (the headless backend, scripted runs, tests), or nothing.
#pragma once

#include <cstddef>
#include <string>

#include "sound/wave_samples.h"

namespace sound {

// Opened only while an exercise listens, closed as soon as it stops.
class SoundInput {
 public:
  virtual ~SoundInput() = default;
  // False when there is no microphone, or it cannot be opened: the caller says so and goes on.
  virtual bool open() = 0;
  // Appends to `into` (at its rate, one channel) what was heard since the last call, waiting
  // at most waitMs for something to come. False when the device has gone away (its server
  // ended, it was unplugged): nothing more will come.
  virtual bool read(Samples& into, int waitMs) = 0;
  virtual void close() = 0;
  // The device's own buffer in milliseconds (what the voice waits before the program has
  // it); 0 where there is none.
  virtual double bufferMilliseconds() const { return 0; }
};

// No microphone at all.
class NoSoundInput : public SoundInput {
 public:
  bool open() override { return false; }
  bool read(Samples&, int) override { return false; }
  void close() override {}
};

// A wave file as the microphone: each read hands over the next Chunk of it at once (no
// waiting for the clock, so scripted runs give the same result on any machine), then the
// silence of a quiet room. A missing or unreadable file is no microphone.
class FileSoundInput : public SoundInput {
 public:
  static constexpr double ChunkSeconds = 0.02;
  explicit FileSoundInput(std::string file) : file_(std::move(file)) {}
  bool open() override;
  bool read(Samples& into, int waitMs) override;
  void close() override { samples_ = {}; }
  // Another recording for the next open (a scripted run says what the learner says next).
  void setFile(std::string file) { file_ = std::move(file); }

 private:
  std::string file_;
  Samples samples_;
  std::size_t at_ = 0;
};

}  // namespace sound
