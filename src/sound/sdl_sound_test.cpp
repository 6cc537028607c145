// The SDL sound output on SDL's disk driver, which writes every sample the device plays to
// a file: the tests read back what a listener would have heard.
#include "sound/sdl_sound.h"

#include <SDL.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "testing/temp_dir.h"
#include "testing/sdl_test_support.h"

namespace sound {
namespace {

using fixture::readFile;
using fixture::writeFile;

std::string le(std::uint32_t value, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
  return s;
}

// A mono PCM wave file; dataSize overrides the data chunk's declared size.
std::string wave(int rate, int bits, const std::string& data, std::int64_t dataSize = -1) {
  const std::uint32_t declared = dataSize < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(dataSize);
  return "RIFF" + le(36 + declared, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
         le(rate * bits / 8, 4) + le(bits / 8, 2) + le(bits, 2) + "data" + le(declared, 4) + data;
}

// 8-bit: a square wave of 20-sample periods around the unsigned midpoint.
std::string squareBytes(int samples) {
  std::string s;
  for (int i = 0; i < samples; ++i) s += static_cast<char>(i % 20 < 10 ? 128 + 60 : 128 - 60);
  return s;
}

// 16-bit: a sawtooth rising over 50 samples.
std::string sawBytes(int samples) {
  std::string s;
  for (int i = 0; i < samples; ++i) s += le(static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 50) * 600 - 15000)), 2);
  return s;
}

std::vector<std::int16_t> samplesOf(const std::string& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
  return samples;
}

// Where a clip's samples stand in the output, from `from` on; npos when they are not there
// whole and in one piece.
std::size_t locate(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& clip, std::size_t from) {
  const auto at = std::search(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), clip.begin(), clip.end());
  return at == out.end() ? std::string::npos : static_cast<std::size_t>(at - out.begin());
}

bool silentOutside(const std::vector<std::int16_t>& out, std::size_t begin, std::size_t end) {
  for (std::size_t i = 0; i < out.size(); ++i)
    if ((i < begin || i >= end) && out[i] != 0) return false;
  return true;
}

struct DiskSound : ::testing::Test {
  fixture::TempDir dir;
  std::string output = dir.path() + "/device.raw";
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  }
  // Plays the files on one device and gives back everything it wrote (nothing when no
  // device opened: a clip that plays nothing opens none).
  std::vector<std::int16_t> play(const std::vector<std::string>& files) {
    std::remove(output.c_str());
    {
      SdlSound sound;
      for (const std::string& f : files) sound.playFile(f);
    }
    return samplesOf(readFile(output));
  }
};

TEST_F(DiskSound, ThreeFormatsInOrderWithoutGaps) {
  writeFile("a.wav", wave(11025, 8, squareBytes(2205)));
  writeFile("b.wav", wave(22050, 16, sawBytes(4410)));
  ASSERT_EQ(std::system("sox -n -r 8000 -c 1 -e ima-adpcm c.wav synth 0.25 sine 500 vol 0.5"), 0);
  const std::vector<std::string> files = {"a.wav", "b.wav", "c.wav"};
  std::vector<std::vector<std::int16_t>> clips;
  for (const std::string& f : files) clips.push_back(sound::testing::deviceSamples(readFile(f)));
  // Each clip lasts as long after conversion as before it; the ADPCM clip is padded to whole
  // blocks of 505 samples.
  const double seconds[] = {0.2, 0.2, 2020.0 / 8000};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(clips[i].size(), seconds[i] * SdlSound::FallbackRate, 64) << files[i];
  // The square wave keeps its halves: 40 device samples each.
  EXPECT_GT(clips[0][20], 5000);
  EXPECT_LT(clips[0][60], -5000);

  const std::vector<std::int16_t> out = play(files);
  std::size_t end = 0, first = std::string::npos;
  for (int i = 0; i < 3; ++i) {
    const std::size_t at = locate(out, clips[i], end);
    ASSERT_NE(at, std::string::npos) << files[i] << " is not in the output whole, after the clip before";
    if (i == 0) {
      first = at;
    } else {
      // Each clip is queued while the device still plays the one before: a gap comes only from
      // a program held up for longer than a buffer, as on a busy machine.
      const double gapFrames = static_cast<double>(at - end);
      EXPECT_LE(gapFrames, 2 * SdlSound::RequestedBufferFrames) << "silence before " << files[i];
    }
    end = at + clips[i].size();
  }
  EXPECT_TRUE(silentOutside(out, first, end));
}

TEST_F(DiskSound, DamagedWavesPlayNothingOrTheirValidPart) {
  const std::string saw = sawBytes(2000);
  std::string noise;
  std::uint32_t x = 12345;
  for (int i = 0; i < 3000; ++i) noise += static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  const struct {
    const char* what;
    std::string bytes;
    std::string validPart;  // the wave of what may be heard, or "" for nothing
  } cases[] = {
      {"empty file", "", ""},
      {"random bytes", noise, ""},
      {"RIFF header and noise", "RIFF" + le(3000, 4) + "WAVE" + noise, ""},
      {"header without data", wave(22050, 16, "").substr(0, 30), ""},
      {"truncated inside a sample", wave(22050, 16, saw).substr(0, 44 + 1001), wave(22050, 16, saw.substr(0, 1000))},
      {"oversized data chunk", wave(22050, 16, saw, 1 << 30), wave(22050, 16, saw)},
  };
  for (const auto& c : cases) {
    writeFile("damaged.wav", c.bytes);
    const std::vector<std::int16_t> out = play({"damaged.wav"});
    if (c.validPart.empty()) {
      EXPECT_TRUE(silentOutside(out, 0, 0)) << c.what;
      continue;
    }
    writeFile("valid.wav", c.validPart);
    const std::vector<std::int16_t> valid = sound::testing::deviceSamples(readFile("valid.wav"));
    const std::size_t at = locate(out, valid, 0);
    ASSERT_NE(at, std::string::npos) << c.what;
    EXPECT_TRUE(silentOutside(out, at, at + valid.size())) << c.what;
  }
}

// A PCM wave file of any rate and channel count.
std::string waveOf(std::uint32_t rate, int channels, int bits, const std::string& data) {
  const int frame = channels * bits / 8;
  return "RIFF" + le(36 + static_cast<std::uint32_t>(data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
         le(channels, 2) + le(rate, 4) + le(rate * frame, 4) + le(frame, 2) + le(bits, 2) + "data" +
         le(static_cast<std::uint32_t>(data.size()), 4) + data;
}

// A clip is a spoken word: a rate, channel count or length outside what one can be is a
// damaged header, and plays nothing. One byte turning 11,025 Hz into 1 Hz once made a clip
// of a fifth of a second last for hours at the device's rate and take gigabytes.
TEST_F(DiskSound, ClipsOutsideASpokenWordPlayNothing) {
  const struct {
    const char* what;
    std::uint32_t rate;
    int channels;
    std::size_t bytes;  // 8-bit samples
    bool heard;
  } cases[] = {
      {"11025 Hz", 11025, 1, 2205, true},
      {"the rate damaged to 1 Hz", 1, 1, 2205, false},
      {"the rate damaged to 0 Hz", 0, 1, 2205, false},
      {"just below the lowest rate", SdlSound::MinClipRate - 1, 1, 2205, false},
      {"the lowest rate", SdlSound::MinClipRate, 1, 2205, true},
      {"the highest rate", SdlSound::MaxClipRate, 1, 9600, true},
      {"just above the highest rate", SdlSound::MaxClipRate + 1, 1, 9600, false},
      {"two channels", 11025, 2, 4410, true},
      {"three channels", 11025, 3, 6615, false},
      {"the longest clip", 4000, 1, 4000 * SdlSound::MaxClipSeconds, true},
      {"a frame longer", 4000, 1, 4000 * SdlSound::MaxClipSeconds + 1, false},
  };
  // Whether a clip is heard does not depend on the device's pace: one millisecond per buffer
  // plays the thirty-second clip in under a second.
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  for (const auto& c : cases) {
    writeFile("clip.wav", waveOf(c.rate, c.channels, 8, squareBytes(static_cast<int>(c.bytes))));
    const std::vector<std::int16_t> out = play({"clip.wav"});
    EXPECT_EQ(!silentOutside(out, 0, 0), c.heard) << c.what;
  }
  ::unsetenv("SDL_DISKAUDIODELAY");
}

// Without a device: one line on standard error the first time, naming every driver tried
// and none of the sound library's own messages; silence; and at every play a new try, which
// finds the device once there is one.
TEST_F(DiskSound, WithoutADeviceOneLineSilenceAndTriedAgainAtTheNextPlay) {
  writeFile("a.wav", wave(11025, 8, squareBytes(1000)));
  writeFile("empty.conf", "");
  const std::vector<std::int16_t> clip = sound::testing::deviceSamples(readFile("a.wav"));
  const struct {
    const char* what;
    const char* drivers;
    std::vector<std::string> named;  // in the line, in this order
  } cases[] = {
      {"a driver SDL does not have", "no-such-driver", {"no-such-driver"}},
      // ALSA, given a configuration without devices, writes a screenful of its own lines.
      {"no sound server, and ALSA without devices", "pulseaudio,alsa", {"pulseaudio: ", "; alsa: "}},
  };
  ::setenv("PULSE_SERVER", (dir.path() + "/no-server").c_str(), 1);
  ::setenv("ALSA_CONFIG_PATH", (dir.path() + "/empty.conf").c_str(), 1);
  for (const auto& c : cases) {
    std::remove(output.c_str());
    std::string told;
    {
      SdlSound sound;
      ::setenv("SDL_AUDIODRIVER", c.drivers, 1);
      ::testing::internal::CaptureStderr();
      for (int i = 0; i < 3; ++i) sound.playFile("a.wav");
      told = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(readFile(output), "") << c.what;
      ::setenv("SDL_AUDIODRIVER", "disk", 1);
      ::testing::internal::CaptureStderr();
      sound.playFile("a.wav");
      // (The disk driver announces itself.)
      EXPECT_EQ(::testing::internal::GetCapturedStderr().find("vocarro:"), std::string::npos) << c.what;
    }
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << c.what << ":\n" << told;
    EXPECT_EQ(told.rfind("vocarro: no sound device", 0), 0u) << told;
    std::size_t at = 0;
    for (const std::string& name : c.named) {
      at = told.find(name, at);
      EXPECT_NE(at, std::string::npos) << c.what << ": " << name << " in " << told;
    }
    const std::vector<std::int16_t> out = samplesOf(readFile(output));
    const std::size_t found = locate(out, clip, 0);
    ASSERT_NE(found, std::string::npos) << c.what;
    EXPECT_TRUE(silentOutside(out, found, found + clip.size())) << c.what;
  }
  ::unsetenv("PULSE_SERVER");
  ::unsetenv("ALSA_CONFIG_PATH");
}

// The device is the utterance's: it stays open while the clips follow each other, closes about
// a second after the last one has played (so that an idle program holds no stream and the
// sound card may sleep), and opens again at the next clip.
TEST_F(DiskSound, TheDeviceClosesASecondAfterTheLastClipAndOpensAgainAtTheNext) {
  writeFile("a.wav", wave(11025, 8, squareBytes(2205)));
  const std::vector<std::int16_t> clip = sound::testing::deviceSamples(readFile("a.wav"));
  using Clock = std::chrono::steady_clock;
  SdlSound sound;
  for (int utterance = 0; utterance < 2; ++utterance) {
    std::remove(output.c_str());
    sound.playFile("a.wav");
    const Clock::time_point played = Clock::now();
    EXPECT_TRUE(sound.deviceOpen()) << utterance;
    // The clip lasts 0.2 s: half the idle time after its end the device is still there.
    std::this_thread::sleep_for(std::chrono::milliseconds(200) + SdlSound::IdleClose / 2);
    EXPECT_TRUE(sound.deviceOpen()) << utterance;
    // A bound for a correctness check, not a figure: a device left open for five seconds
    // after its last clip has not been closed at all.
    while (sound.deviceOpen() && Clock::now() < played + std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(sound.deviceOpen()) << utterance;
    const std::vector<std::int16_t> out = samplesOf(readFile(output));
    const std::size_t at = locate(out, clip, 0);
    ASSERT_NE(at, std::string::npos) << "the clip is not whole before the device closed, utterance " << utterance;
    EXPECT_TRUE(silentOutside(out, at, at + clip.size())) << utterance;
  }
}

// Without a sound server, SDL's drivers are tried at the first clip and not again at every
// clip: each try costs the window its time. They are tried again when the drivers asked for
// change. The server here is a socket that takes each connection and drops it, counting them.
TEST_F(DiskSound, WithoutAServerTheDriversAreTriedOnceNotAtEveryClip) {
  writeFile("a.wav", wave(11025, 8, squareBytes(1000)));
  const std::string socketPath = dir.path() + "/pulse-native";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  std::atomic<int> connections{0};
  std::thread server([&] {
    for (int c; (c = ::accept(listener, nullptr, nullptr)) >= 0; ::close(c)) ++connections;
  });
  ::setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  {
    SdlSound sound;
    ::testing::internal::CaptureStderr();
    sound.playFile("a.wav");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int first = connections;
    for (int i = 0; i < 5; ++i) sound.playFile("a.wav");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_GT(first, 0) << "the first clip did not look for the server";
    EXPECT_EQ(connections, first) << "the drivers were tried again at a later clip";
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_EQ(readFile(output), "");
    // The drivers asked for changed: tried at once.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::testing::internal::CaptureStderr();
    sound.playFile("a.wav");
    ::testing::internal::GetCapturedStderr();
  }
  EXPECT_FALSE(samplesOf(readFile(output)).empty());
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  server.join();
  ::unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace sound
