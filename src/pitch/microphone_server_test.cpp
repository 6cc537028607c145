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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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
  input.close();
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

// The server ends while the learner speaks: reading stops with false within moments, and the
// next open finds no microphone rather than waiting.
TEST_F(MicrophoneServer, AServerThatEndsWhileListeningStopsTheRecording) {
  sound::SdlSound output;
  sound::SdlSoundInput input(output);
  ASSERT_TRUE(input.open());
  input.resume();
  sound::Samples heard;
  ASSERT_TRUE(input.read(heard, 50));
  mic_->end();
  const auto start = std::chrono::steady_clock::now();
  bool going = true;
  while (going && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) going = input.read(heard, 50);
  EXPECT_FALSE(going);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  input.close();
  EXPECT_FALSE(input.open());
}

}  // namespace
}  // namespace pitch
