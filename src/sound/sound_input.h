// Where what the learner says comes from: the desktop's microphone, a wave file standing in
// for it (the headless backend, scripted runs, tests), or nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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
  // A recording begins: the device hands over what it hears from now on (a file input
  // starts its next recording from the beginning). Between recordings (pause) what it hears
  // is dropped, so that nothing piles up while the learner looks at the verdict.
  virtual void resume() {}
  virtual void pause() {}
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
// The one a program without a microphone holds.
SoundInput& noMicrophone();

// Wave files as the microphone: each recording (resume) hears the next file, the last one for
// every recording after it; each read hands over the next Chunk of it at once (no waiting for
// the clock, so scripted runs give the same result on any machine), then the silence of a
// quiet room. A missing or unreadable file is no microphone.
class FileSoundInput : public SoundInput {
 public:
  static constexpr double ChunkSeconds = 0.02;
  explicit FileSoundInput(std::vector<std::string> files) : files_(std::move(files)) {}
  explicit FileSoundInput(std::string file) : files_{std::move(file)} {}
  bool open() override;
  bool read(Samples& into, int waitMs) override;
  void close() override;
  void resume() override;

 private:
  bool load();
  std::vector<std::string> files_;
  std::size_t next_ = 0;  // the file the next recording hears
  bool open_ = false;
  Samples samples_;
  std::size_t at_ = 0;
};

}  // namespace sound
