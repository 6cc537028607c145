// The learner's side on a real sound server: a PulseAudio of the test's own whose default
// source is a pipe, fed the bundled clips as if a learner said them into the microphone, and
// heard through the SDL microphone beside a busy process on every core. Every one-syllable
// clip must be judged its own tone, said by a higher and a lower voice as well (the clips
// shifted with sox), and judged wrong when its tone is swapped (the clip resynthesised with
// another tone's contour by praat).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "pitch/recording.h"
#include "pitch/tone_judge.h"
#include "sound/sdl_sound_input.h"
#include "testing/server_test_support.h"
#include "testing/bundled_clips.h"
#include "testing/temp_dir.h"

namespace pitch {
namespace {

using sound::testing::Child;

bool have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0; }

// The microphone's rate and channels: not what the clips have, so that capture converts.
constexpr int MicRate = 48000, MicChannels = 2;
// Silence between the clips of one stream; longer than any pause inside a word.
constexpr double GapSeconds = 0.5;

// A PulseAudio whose default source "mic" is a pipe: what is written into it is what the
// microphone hears, as fast as it is written. Ended with the object.
class PipeMicrophone {
 public:
  explicit PipeMicrophone(const std::string& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    fixture::writeFile(folder + "/server.pa",
                       "load-module module-native-protocol-unix auth-anonymous=1 socket=" + folder +
                           "/native\n"
                           "load-module module-pipe-source source_name=mic file=" + fifo() +
                           " format=s16le rate=" + std::to_string(MicRate) +
                           " channels=" + std::to_string(MicChannels) +
                           // SDL asks the server for its default sink too, and reads a server
                           // without one as a null name: every desktop has a speaker.
                           "\nload-module module-null-sink sink_name=speaker\n"
                           "set-default-source mic\n");
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"pulseaudio", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                                 "--system=no", "-n", "-F", folder + "/server.pa", "--log-target=stderr"},
        std::vector<std::string>{"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "PULSE_RUNTIME_PATH=" + folder + "/rt",
                                 "PULSE_STATE_PATH=" + folder + "/state", "PULSE_COOKIE=" + folder + "/cookie"},
        "", folder + "/server.log");
    ::setenv("PULSE_SERVER", ("unix:" + folder + "/native").c_str(), 1);
    ::setenv("PULSE_COOKIE", (folder + "/cookie").c_str(), 1);
    for (int i = 0; i < 200 && server_->running() && !std::filesystem::exists(fifo()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  bool ready() { return server_->running() && std::filesystem::exists(fifo()); }
  std::string log() const { return fixture::readFile(folder_ + "/server.log"); }
  std::string fifo() const { return folder_ + "/mic.fifo"; }
  void end() { server_.reset(); }

 private:
  std::string folder_;
  std::unique_ptr<Child> server_;
};

std::vector<const fixture::BundledClip*> oneSyllableClips() {
  static const auto all = fixture::bundledClips(VOCARRO_SAMPLES);
  std::vector<const fixture::BundledClip*> out;
  for (const auto& c : all)
    if (c.tones.size() == 1 && c.spans.size() == 1) out.push_back(&c);
  return out;
}

// The clips one after another with a gap of silence, as raw samples at the microphone's
// format, through sox with the effect given ("" none).
std::string stream(const std::vector<std::string>& files, const std::string& effect) {
  fixture::writeFile("gap.wav", "");
  std::system(("sox -n -r 11025 -c 1 -b 16 gap.wav trim 0 " + std::to_string(GapSeconds)).c_str());
  std::string command = "sox gap.wav";
  for (const std::string& f : files) command += " '" + f + "' gap.wav";
  command += " -r " + std::to_string(MicRate) + " -c " + std::to_string(MicChannels) +
             " -b 16 -e signed-integer -t raw stream.raw " + effect;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return fixture::readFile("stream.raw");
}

// What the microphone heard while the stream was written into the pipe.
sound::Samples hear(PipeMicrophone& mic, const std::string& raw) {
  sound::SdlSound output;
  sound::SdlSoundInput input(output);
  sound::Samples heard;
  EXPECT_TRUE(input.open());
  input.resume();
  // The stream goes in at about twenty times the pace of speech: the server passes a pipe on
  // as fast as it comes, but a client that falls behind loses what overflows its buffer.
  // After it the writer goes on with silence at the pace of a clock, as a microphone in a
  // quiet room does: SDL's capture thread waits for the server without end when a source
  // gives nothing, and closing the device waits for that thread. It gives up on a pipe that
  // nobody reads.
  std::atomic<bool> listening = true, sent = false;
  std::thread writer([&] {
    const int fd = ::open(mic.fifo().c_str(), O_WRONLY | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    const std::string quiet(MicRate / 100 * 2 * MicChannels, '\0');
    for (std::size_t at = 0; fd >= 0 && listening && std::chrono::steady_clock::now() < deadline;) {
      const bool streaming = at < raw.size();
      sent = !streaming;
      const std::string& from = streaming ? raw : quiet;
      const std::size_t offset = streaming ? at : 0;
      const ssize_t n = ::write(fd, from.data() + offset, std::min<std::size_t>(from.size() - offset, 8192));
      if (n > 0 && streaming) at += static_cast<std::size_t>(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(streaming && n > 0 ? 1 : 10));
    }
    sent = true;
    if (fd >= 0) ::close(fd);
  });
  // Until the stream is in and the server has had time to pass on the last of it.
  std::chrono::steady_clock::time_point end = std::chrono::steady_clock::time_point::max();
  while (std::chrono::steady_clock::now() < end) {
    if (!input.read(heard, 50)) break;
    if (sent && end == std::chrono::steady_clock::time_point::max())
      end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  }
  // The keeper closes the device while the room is still heard: a source that delivers
  // nothing would hold the close.
  input.close();
  output.finish();
  listening = false;
  writer.join();
  return heard;
}

// The first sample louder than a whisper, from `from` on.
std::size_t firstSound(const std::vector<float>& v) {
  std::size_t i = 0;
  while (i < v.size() && std::fabs(v[i]) <= 0.01f) ++i;
  return i;
}

// Each clip's stretch of what was heard: where it stood in the stream (the gap, then the
// clip's own length, as sox keeps lengths), carried over to the recording by where the first
// sound is in each, with a tenth of a second either side.
std::vector<sound::Samples> split(const sound::Samples& heard, const std::string& raw,
                                  const std::vector<std::string>& files) {
  std::vector<float> sent(raw.size() / (2 * MicChannels));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    std::int16_t v;
    std::memcpy(&v, raw.data() + i * 2 * MicChannels, 2);
    sent[i] = v / 32768.0f;
  }
  const double scale = static_cast<double>(heard.rate) / MicRate;
  const double shift = static_cast<double>(firstSound(heard.mono)) - static_cast<double>(firstSound(sent)) * scale;
  std::vector<sound::Samples> parts;
  double at = GapSeconds;
  for (const std::string& f : files) {
    const sound::Samples clip = sound::decodeWave(fixture::readFile(f));
    const double length = static_cast<double>(clip.mono.size()) / clip.rate;
    const auto index = [&](double seconds) {
      return static_cast<std::size_t>(std::clamp(seconds * heard.rate + shift, 0.0, static_cast<double>(heard.mono.size())));
    };
    sound::Samples part;
    part.rate = heard.rate;
    part.mono.assign(heard.mono.begin() + static_cast<std::ptrdiff_t>(index(at - 0.1)),
                     heard.mono.begin() + static_cast<std::ptrdiff_t>(index(at + length + 0.1)));
    parts.push_back(part);
    at += length + GapSeconds;
  }
  return parts;
}

// A praat script that gives each clip the contour of another tone over its syllable, in tone
// letters a level 2.7 semitones apart around 110 Hz, as the clips' voice draws tones.
std::string swapScript(const std::vector<const fixture::BundledClip*>& clips, const std::vector<int>& tones) {
  const std::vector<std::vector<std::pair<double, double>>> letters = {
      {{0, 3}, {1, 3}}, {{0, 2}, {1, 1}}, {{0, 2}, {0.35, 4}, {1, 1}}, {{0, 4}, {1, 5}}, {{0, 2}, {0.35, 1}, {1, 4}}};
  std::ostringstream s;
  for (std::size_t k = 0; k < clips.size(); ++k) {
    const auto [from, to] = clips[k]->spans[0];
    s << "sound = Read from file: \"" << clips[k]->file << "\"\n"
      << "dur = Get total duration\nmanip = To Manipulation: 0.01, 60, 400\n"
      << "tier = Create PitchTier: \"t\", 0, dur\n";
    for (const auto& [at, level] : letters[static_cast<std::size_t>(tones[k])])
      s << "Add point: " << from + at * (to - from) << ", " << 110 * std::pow(2.0, (level - 3) * 2.7 / 12) << "\n";
    s << "selectObject: manip, tier\nReplace pitch tier\nselectObject: manip\n"
      << "result = Get resynthesis (overlap-add)\nSave as WAV file: \"swapped" << k << ".wav\"\n"
      << "removeObject: sound, manip, tier, result\n";
  }
  return s.str();
}

// A learner at the microphone: says what it is given (raw samples at the microphone's format)
// at about twenty times the pace of speech, and between words the silence of a quiet room at
// the pace of a clock, until it is told to stop, or never anything (a source that stalls).
class Learner {
 public:
  Learner(const std::string& fifo, bool quietRoom = true) : thread_([this, fifo, quietRoom] { run(fifo, quietRoom); }) {}
  ~Learner() {
    {
      std::lock_guard<std::mutex> l(lock_);
      quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void say(std::string raw) {
    {
      std::lock_guard<std::mutex> l(lock_);
      words_.push_back(std::move(raw));
    }
    changed_.notify_all();
  }
  // Waits until all that was given has been said and the room has been quiet for a moment,
  // so that the next recording hears nothing of the word before.
  void waitUntilQuiet() {
    std::unique_lock<std::mutex> l(lock_);
    changed_.wait(l, [this] { return words_.empty() && !speaking_; });
    l.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

 private:
  void run(const std::string& fifo, bool quietRoom) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    const std::string quiet(MicRate / 100 * 2 * MicChannels, '\0');
    std::unique_lock<std::mutex> l(lock_);
    while (!quit_ && fd >= 0) {
      if (words_.empty()) {
        l.unlock();
        if (quietRoom) [[maybe_unused]] const ssize_t n = ::write(fd, quiet.data(), quiet.size());
        l.lock();
        changed_.wait_for(l, std::chrono::milliseconds(10));
        continue;
      }
      const std::string raw = std::move(words_.front());
      words_.pop_front();
      speaking_ = true;
      l.unlock();
      // Until it is said, or the server has gone and nobody reads the pipe.
      for (std::size_t at = 0; at < raw.size() && !quit_;) {
        const ssize_t n = ::write(fd, raw.data() + at, std::min<std::size_t>(raw.size() - at, 8192));
        if (n > 0) at += static_cast<std::size_t>(n);
        if (n < 0 && errno != EAGAIN) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      l.lock();
      speaking_ = false;
      changed_.notify_all();
    }
    if (fd >= 0) ::close(fd);
  }
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::string> words_;
  std::atomic<bool> quit_ = false;
  bool speaking_ = false;
  std::thread thread_;
};

// A wave file at the microphone's format through sox, with the effect given, between 0.3 s of
// silence before and a second after (the silence that ends a recording).
std::string saidAs(const std::string& file, const std::string& effect) {
  const std::string command = "sox '" + file + "' -r " + std::to_string(MicRate) + " -c " +
                              std::to_string(MicChannels) + " -b 16 -e signed-integer -t raw said.raw " + effect +
                              " pad 0.3 1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return fixture::readFile("said.raw");
}

class MicrophoneServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have("pulseaudio") || !have("sox")) GTEST_SKIP() << "no pulseaudio or sox on this machine";
    ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    mic_ = std::make_unique<PipeMicrophone>(dir_.path() + "/pulse");
    ASSERT_TRUE(mic_->ready()) << "PulseAudio did not start:\n" << mic_->log();
  }

  // Says each file into the microphone under load and judges what was heard against the
  // clip's own model; returns the verdicts, one per file.
  std::vector<Verdict> judged(const std::vector<std::string>& files, const std::string& effect) {
    const std::string raw = stream(files, effect);
    sound::Samples heard;
    {
      sound::testing::CpuLoad load;
      heard = hear(*mic_, raw);
    }
    const std::vector<sound::Samples> said = split(heard, raw, files);
    EXPECT_EQ(said.size(), files.size()) << "stretches of sound heard, with " << effect;
    std::vector<Verdict> verdicts;
    const auto clips = oneSyllableClips();
    for (std::size_t k = 0; k < said.size() && k < clips.size(); ++k) {
      const Utterance model =
          hearRecording(sound::decodeWave(fixture::readFile(clips[k]->file)), 1);
      verdicts.push_back(judgeSaid(model, hearRecording(said[k], 1), clips[k]->tones));
    }
    return verdicts;
  }

  fixture::TempDir dir_;
  std::unique_ptr<PipeMicrophone> mic_;
};

TEST_F(MicrophoneServer, EveryOneSyllableClipIsHeardAsItsToneInAnyVoice) {
  const auto clips = oneSyllableClips();
  ASSERT_GT(clips.size(), 200u);
  std::vector<std::string> files;
  for (const auto* c : clips) files.push_back(c->file);
  struct Voice {
    const char* name;
    std::string effect;
  } voices[] = {{"the clips' own voice", ""},
                // Shifted at the microphone's rate: at the clips' 11025 Hz sox's shift itself
                // would blur the contour.
                {"six semitones higher", "rate " + std::to_string(MicRate) + " pitch 600"},
                {"four semitones lower", "rate " + std::to_string(MicRate) + " pitch -400"}};
  for (const Voice& v : voices) {
    const std::vector<Verdict> verdicts = judged(files, v.effect);
    ASSERT_EQ(verdicts.size(), clips.size()) << v.name;
    int right = 0;
    for (std::size_t k = 0; k < clips.size(); ++k) {
      right += verdicts[k].right();
      if (!verdicts[k].right())
        std::printf("%s, %s: tone %d heard as %d\n", v.name, clips[k]->where.c_str(), clips[k]->tones[0],
                    verdicts[k].syllables.empty() ? -9 : verdicts[k].syllables[0].heard);
    }
    std::printf("%s: %d of %zu clips judged right\n", v.name, right, clips.size());
    EXPECT_GE(right, std::ceil(0.98 * static_cast<double>(clips.size()))) << v.name;
  }
}

TEST_F(MicrophoneServer, AClipWhoseToneIsSwappedIsJudgedWrong) {
  if (!have("praat")) GTEST_SKIP() << "no praat on this machine";
  const auto clips = oneSyllableClips();
  // Falling said rising and the other way round; the level tones said with a contour.
  const int swap[ToneCount] = {2, 4, 4, 2, 2};
  std::vector<int> tones;
  std::vector<std::string> files;
  for (std::size_t k = 0; k < clips.size(); ++k) {
    tones.push_back(swap[clips[k]->tones[0]]);
    files.push_back(dir_.path() + "/swapped" + std::to_string(k) + ".wav");
  }
  fixture::writeFile("swap.praat", swapScript(clips, tones));
  ASSERT_EQ(std::system("praat --run swap.praat"), 0);
  const std::vector<Verdict> verdicts = judged(files, "");
  ASSERT_EQ(verdicts.size(), clips.size());
  int wrong = 0;
  for (std::size_t k = 0; k < clips.size(); ++k) {
    wrong += !verdicts[k].right();
    if (verdicts[k].right()) std::printf("%s said as tone %d still judged right\n", clips[k]->where.c_str(), tones[k]);
  }
  std::printf("%d of %zu swapped clips judged wrong\n", wrong, clips.size());
  EXPECT_GE(wrong, std::ceil(0.98 * static_cast<double>(clips.size())));
}

// The recording as the window makes it, a word at a time: started, fed the word through the
// server, ended by the silence after it, judged against the word's own clip.
TEST_F(MicrophoneServer, TheRecordingJudgesWordsSaidIntoTheMicrophone) {
  const bool swaps = have("praat");
  const auto clips = oneSyllableClips();
  // Four words of every tone, the first of each in the lessons.
  std::vector<const fixture::BundledClip*> words;
  int ofTone[ToneCount] = {};
  for (const auto* c : clips)
    if (ofTone[c->tones[0]] < 4) {
      ++ofTone[c->tones[0]];
      words.push_back(c);
    }
  ASSERT_EQ(words.size(), 20u);
  const int swap[ToneCount] = {2, 4, 4, 2, 2};
  if (swaps) {
    std::vector<int> tones;
    for (const auto* w : words) tones.push_back(swap[w->tones[0]]);
    fixture::writeFile("swap.praat", swapScript(words, tones));
    ASSERT_EQ(std::system("praat --run swap.praat"), 0);
  }
  sound::testing::CpuLoad load;
  // Speaking until the microphone has closed.
  Learner learner(mic_->fifo());
  sound::SdlSound output;
  sound::SdlSoundInput microphone(output);
  Recording r(microphone);
  ASSERT_TRUE(r.open()) << mic_->log();
  struct Voice {
    const char* name;
    std::string effect;
    bool swapped;
  } voices[] = {{"the clips' own voice", "", false},
                {"six semitones higher", "pitch 600", false},
                {"four semitones lower", "pitch -400", false},
                {"another tone's contour", "", true}};
  for (const Voice& v : voices) {
    if (v.swapped && !swaps) continue;
    int asExpected = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
      const std::string file = v.swapped ? dir_.path() + "/swapped" + std::to_string(k) + ".wav" : words[k]->file;
      const std::string raw = saidAs(file, v.effect);
      learner.waitUntilQuiet();
      ASSERT_TRUE(r.start());
      learner.say(raw);
      while (r.listen(50)) {
      }
      EXPECT_EQ(r.end(), RecordingEnd::Silence) << v.name << ", " << words[k]->where;
      const Utterance model = hearRecording(sound::decodeWave(fixture::readFile(words[k]->file)), 1);
      const Verdict verdict = r.judge(model, words[k]->tones);
      const bool expected = verdict.right() != v.swapped;
      asExpected += expected;
      if (!expected)
        std::printf("%s, %s: tone %d heard as %d\n", v.name, words[k]->where.c_str(), words[k]->tones[0],
                    verdict.syllables.empty() ? -9 : verdict.syllables[0].heard);
    }
    std::printf("%s: %d of %zu words judged as expected\n", v.name, asExpected, words.size());
    // The bar of the test above, 98 %, on twenty words.
    EXPECT_GE(asExpected, 19) << v.name;
  }
}

// What a microphone hears that is no word, through the server: a verdict without a score.
TEST_F(MicrophoneServer, WhatIsNoWordGetsAVerdictWithoutAScore) {
  const std::string word = oneSyllableClips().front()->file;
  struct Case {
    const char* name;
    std::string make;  // sox arguments writing in.wav
    Hearing hearing;
    RecordingEnd end;
  } cases[] = {
      {"a quiet room", "-n -r 44100 -c 1 -b 16 in.wav trim 0 5", Hearing::Nothing, RecordingEnd::Longest},
      {"noise only", "-n -r 44100 -c 1 -b 16 in.wav synth 6 whitenoise vol 0.3", Hearing::Nothing, RecordingEnd::Longest},
      {"a hum of five seconds", "-n -r 44100 -c 1 -b 16 in.wav synth 5 sine 110 vol 0.4", Hearing::Nothing,
       RecordingEnd::Longest},
      {"a word said too loud", "'" + word + "' in.wav gain 30", Hearing::TooLoud, RecordingEnd::Silence},
  };
  const Utterance model = hearRecording(sound::decodeWave(fixture::readFile(word)), 1);
  Learner learner(mic_->fifo());
  sound::SdlSound output;
  sound::SdlSoundInput microphone(output);
  Recording r(microphone);
  ASSERT_TRUE(r.open());
  for (const Case& c : cases) {
    ASSERT_EQ(std::system(("sox " + c.make + " 2>/dev/null").c_str()), 0) << c.name;
    learner.waitUntilQuiet();
    ASSERT_TRUE(r.start()) << c.name;
    learner.say(saidAs("in.wav", ""));
    while (r.listen(50)) {
    }
    EXPECT_EQ(r.end(), c.end) << c.name;
    const Verdict v = r.judge(model, {0});
    EXPECT_EQ(v.hearing, c.hearing) << c.name;
    EXPECT_TRUE(v.syllables.empty()) << c.name;
    EXPECT_EQ(v.score, 0) << c.name;
  }
}

// The server ends while the learner speaks: the recording ends within moments as a microphone
// gone, and pressing again finds no microphone rather than waiting.
TEST_F(MicrophoneServer, AServerThatEndsWhileListeningEndsTheRecording) {
  sound::SdlSound output;
  sound::SdlSoundInput microphone(output);
  Recording r(microphone);
  {
    Learner learner(mic_->fifo());
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.start());
    ASSERT_TRUE(r.listen(50));
    mic_->end();
  }
  const auto start = std::chrono::steady_clock::now();
  while (r.listen(50) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
  }
  EXPECT_FALSE(r.recording());
  EXPECT_EQ(r.end(), RecordingEnd::Gone);
  EXPECT_EQ(r.state(), MicrophoneState::Gone);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(r.judge(r.heard(), {0}).hearing, Hearing::Nothing);
  const auto again = std::chrono::steady_clock::now();
  EXPECT_FALSE(r.start());
  EXPECT_EQ(r.state(), MicrophoneState::NoMicrophone);
  EXPECT_LT(std::chrono::steady_clock::now() - again, sound::SdlSound::DeviceGrace + std::chrono::milliseconds(500));
}

// A source that stops delivering (nothing written into the pipe): SDL's capture thread then
// waits on the server without end, and closing the device waits for that thread. The
// recording ends as a microphone gone, the exercise's end returns at once, and a clip played
// meanwhile waits no longer than the output's grace.
TEST_F(MicrophoneServer, AStalledSourceHoldsUpNeitherTheWindowNorTheSound) {
  fixture::writeFile("clip.wav", fixture::readFile(oneSyllableClips().front()->file));
  sound::SdlSound output;
  sound::SdlSoundInput microphone(output);
  auto r = std::make_unique<Recording>(microphone);
  Learner silent(mic_->fifo(), false);
  ASSERT_TRUE(r->open());
  ASSERT_TRUE(r->start());
  const auto start = std::chrono::steady_clock::now();
  while (r->listen(50) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
  }
  EXPECT_EQ(r->end(), RecordingEnd::Gone);
  EXPECT_LT(std::chrono::steady_clock::now() - start, sound::SdlSoundInput::Silent + std::chrono::milliseconds(800));
  const auto closing = std::chrono::steady_clock::now();
  r.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(100));
  const auto playing = std::chrono::steady_clock::now();
  output.playFile("clip.wav");
  EXPECT_LT(std::chrono::steady_clock::now() - playing, sound::SdlSound::DeviceGrace + std::chrono::seconds(2));
}

}  // namespace
}  // namespace pitch
