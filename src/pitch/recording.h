// What the learner says into the microphone for one word: recorded on request, its pitch
// measured while it comes (the live contour), ended by a short silence, a second request or
// the longest a word takes, then judged against the model of the word's clip.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "pitch/pitch_track.h"
#include "pitch/tone_judge.h"
#include "sound/sound_input.h"

namespace pitch {

// Whether the microphone can be used; the window says which in one line when it cannot.
// Gone: it was there and went away (its server ended, it was unplugged, it stopped sending).
enum class MicrophoneState { Ready, NoMicrophone, Gone };
// Why a recording ended.
enum class RecordingEnd { Going, Silence, SecondPress, Longest, Gone };

class Recording {
 public:
  // A recording ends at this length at the latest.
  static constexpr double MaxSeconds = 5.0;
  // This much silence after the voice ends it: longer than the stop between two syllables of
  // a word, short enough that the verdict follows the word at once.
  static constexpr double SilenceSeconds = 0.6;

  explicit Recording(sound::SoundInput& input) : input_(input) {}
  ~Recording() { close(); }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // When the exercise starts: opens the microphone. False when there is none (state()
  // NoMicrophone); called again, it tries again.
  bool open();
  // When the exercise ends: closes the microphone, ending a recording that goes on.
  void close();
  MicrophoneState state() const { return state_; }

  // Starts a recording, opening the microphone when it is not open (the learner may have
  // plugged one in, a server may have come back). False without one.
  bool start();
  // The second request: the recording ends at the next listen.
  void stop() { stopAsked_ = true; }
  bool recording() const { return recording_; }
  // Takes what the microphone heard since the last call, waiting at most waitMs for it (it
  // returns as soon as samples come), and measures it. True while the recording goes on;
  // false once it has ended (end() says why).
  bool listen(int waitMs = 20);
  RecordingEnd end() const { return end_; }

  // The live contour: a frame every FrameSeconds of what has been heard; the voiced ones
  // carry their pitch in semitones from the median of the voice so far (it settles as more
  // comes, so the whole contour is drawn again each time).
  const std::vector<PitchFrame>& frames() const { return live_; }
  // How much has been heard, and how far the newest frame lies behind the newest sample.
  double seconds() const;
  double lagSeconds() const { return tracker_ ? tracker_->lagSeconds() : 0.0; }
  // The device's own buffer, which the voice waited in before the program had it.
  double bufferMilliseconds() const { return input_.bufferMilliseconds(); }

  // After the end: the whole recording heard as speech, one syllable for each of the word's
  // tones, and judged against the model. Nothing heard (silence, noise, a hum, a microphone
  // that went away) and too loud give no syllables and no score.
  Verdict judge(const Utterance& model, const std::vector<int>& tones);
  // The learner's utterance judge() measured (its contour about its final median, its
  // syllables).
  const Utterance& heard() const { return heard_; }

 private:
  void finish(RecordingEnd why);

  sound::SoundInput& input_;
  MicrophoneState state_ = MicrophoneState::NoMicrophone;
  bool open_ = false, recording_ = false, stopAsked_ = false;
  RecordingEnd end_ = RecordingEnd::Going;
  std::unique_ptr<PitchTracker> tracker_;
  std::size_t samples_ = 0, clipped_ = 0;
  int rate_ = 0;
  std::vector<PitchFrame> live_;
  Utterance heard_;
};

}  // namespace pitch
