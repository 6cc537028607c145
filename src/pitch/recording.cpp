#include "pitch/recording.h"

namespace pitch {

bool Recording::open() {
  if (open_) return true;
  open_ = input_.open();
  state_ = open_ ? MicrophoneState::Ready : MicrophoneState::NoMicrophone;
  return open_;
}

void Recording::close() {
  if (recording_) finish(RecordingEnd::SecondPress);
  if (open_) input_.close();
  open_ = false;
}

bool Recording::start() {
  // A microphone that went away is opened afresh: its server may be back.
  if (state_ == MicrophoneState::Gone) close();
  if (!open()) return false;
  tracker_.reset();
  live_.clear();
  heard_ = {};
  samples_ = clipped_ = 0;
  rate_ = 0;
  stopAsked_ = false;
  end_ = RecordingEnd::Going;
  recording_ = true;
  input_.resume();
  return true;
}

void Recording::finish(RecordingEnd why) {
  recording_ = false;
  end_ = why;
  if (why == RecordingEnd::Gone) {
    state_ = MicrophoneState::Gone;
  } else {
    input_.pause();
  }
}

double Recording::seconds() const { return rate_ > 0 ? static_cast<double>(samples_) / rate_ : 0.0; }

bool Recording::listen(int waitMs) {
  if (!recording_) return false;
  sound::Samples got;
  if (!input_.read(got, waitMs)) {
    finish(RecordingEnd::Gone);
    return false;
  }
  if (!got.mono.empty() && got.rate > 0) {
    // The device's rate is known with its first samples.
    if (!tracker_) tracker_ = std::make_unique<PitchTracker>(got.rate);
    rate_ = tracker_->rate();
    // Never past the longest recording: the verdict judges what the window drew.
    const std::size_t room = static_cast<std::size_t>(MaxSeconds * rate_) - samples_;
    const std::size_t take = std::min(room, got.mono.size());
    tracker_->feed(got.mono.data(), take);
    samples_ += take;
    clipped_ += got.clipped;
    live_ = tracker_->frames();
    contour(live_);
  }
  if (stopAsked_) {
    finish(RecordingEnd::SecondPress);
  } else if (seconds() >= MaxSeconds) {
    finish(RecordingEnd::Longest);
  } else {
    // Silence after the voice: no frame voiced in the last SilenceSeconds of what came.
    for (auto f = live_.rbegin(); f != live_.rend(); ++f) {
      if (!f->voiced) continue;
      if (seconds() - f->seconds >= SilenceSeconds) finish(RecordingEnd::Silence);
      break;
    }
  }
  return recording_;
}

Verdict Recording::judge(const Utterance& model, const std::vector<int>& tones) {
  heard_ = {};
  if (end_ != RecordingEnd::Gone && tracker_)
    heard_ = hearFrames(tracker_->frames(), clipped_, rate_, static_cast<int>(tones.size()));
  return judgeSaid(model, heard_, tones);
}

}  // namespace pitch
