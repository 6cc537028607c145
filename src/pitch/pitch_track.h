// The pitch of a voice, frame by frame, from aubio's YIN detector (computed through the FFT).
// Used alike for the
// clips of the lessons (the model) and for what the learner says into the microphone, so
// that the two are measured the same way.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pitch {

// One analysis step: every FrameSeconds, over a window of about WindowSeconds.
constexpr double FrameSeconds = 0.010;
constexpr double WindowSeconds = 0.046;

struct PitchFrame {
  double seconds = 0;     // the middle of the window the frame was measured over
  double hz = 0;          // what the detector found, 0 where it found nothing
  double confidence = 0;  // the detector's own, 0 to 1
  double rms = 0;         // loudness of the window, 0 to 1
  bool voiced = false;    // decided by voicedFrames, with the loudness of the whole utterance
  double semitones = 0;   // voiced frames: from the speaker's median pitch (contour())
};

// Feeds samples as they come (from a file at once, from the microphone a few milliseconds at
// a time) and keeps a frame for every FrameSeconds of them. The detector is aubio's; it is
// loaded at the first tracker, as the sound library is, so that a start that never listens
// does not pay for it and its codecs.
class PitchTracker {
 public:
  explicit PitchTracker(int rate);
  ~PitchTracker();
  PitchTracker(const PitchTracker&) = delete;
  PitchTracker& operator=(const PitchTracker&) = delete;

  // False when aubio could not be loaded; reason() says why. Then feed adds no frames.
  bool usable() const { return detector_ != nullptr; }
  static std::string reason();

  void feed(const float* samples, std::size_t count);
  const std::vector<PitchFrame>& frames() const { return frames_; }
  int rate() const { return rate_; }
  // How far behind the last sample fed the newest frame's middle lies, in seconds.
  double lagSeconds() const;

 private:
  struct Detector;
  int rate_;
  std::size_t window_, hop_;
  std::unique_ptr<Detector> detector_;
  std::vector<float> pending_;
  std::size_t next_ = 0, fed_ = 0, received_ = 0;
  std::vector<PitchFrame> frames_;
};

// The frames of a whole recording.
std::vector<PitchFrame> trackPitch(const std::vector<float>& samples, int rate);

// Decides which frames are voice: the detector is confident and found a pitch a voice can
// have, and the frame is loud enough, against a floor and against the utterance's loudest
// frame (a breath or the room's hum between words stays out). Then gives every voiced frame
// its pitch in semitones from the median of all voiced frames, after a five-frame median
// that takes out the odd frame where the detector stumbles over a consonant. Returns the
// median in Hz, 0 when nothing is voiced.
double contour(std::vector<PitchFrame>& frames);

}  // namespace pitch
