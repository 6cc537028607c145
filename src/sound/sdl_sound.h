// The sound output of the desktop: plays wave files on the default audio device through SDL's
// own queue, so that the device's real-time thread never waits for the program.
//
// A device is opened at the first clip of an utterance and closed about a second after its
// last clip has played, so that an idle program holds no stream (the sound card may suspend,
// other programs may have it on plain ALSA) and wakes no more than any idle program. Every
// call that can wait on a sound server (starting SDL's audio, opening and closing a device)
// runs on one thread of the output's own, the keeper, and the program waits for it only for
// a stated time: a server that stops answering costs the window at most that long.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_output.h"

namespace sound {

class SdlSound : public SoundOutput {
 public:
  // The device plays at the sink's own rate where the driver reports it, else at this one
  // (the common rate of sound cards and servers), so that the 11 kHz clips are resampled once.
  static constexpr int FallbackRate = 48000;
  // What the device is asked for. On a sound server 256 and 512 frames crackled beside a
  // busy process per core; with other builds loading the machine five times over, 1024 frames
  // still dropped out now and then, 2048 more rarely.
  static constexpr int RequestedBufferFrames = 2048;
  // The device takes a buffer at a time and fills what the queue lacks with silence, so the
  // next clip must be queued before the queue falls below one buffer. A play returns with two
  // buffers still queued: with one, a program held up for more than a buffer's time by a busy
  // machine let a word's buffer go out part silent.
  static constexpr int QueuedAhead = 2;
  // What a clip of a spoken word can be. A clip outside these is a damaged header and plays
  // nothing: converted to the device's rate it could last for hours and fill gigabytes.
  static constexpr int MinClipRate = 4000, MaxClipRate = 96000, MaxClipChannels = 2, MaxClipSeconds = 30;
  // How long past what it has queued the program waits for the device, and the most it waits
  // for a device to open or close: a server that stops answering holds the window no longer.
  static constexpr std::chrono::milliseconds DeviceGrace{2000};
  // The device closes this long after its last sample was taken: long enough that the words
  // of one question share it, short enough that the sink soon goes idle.
  static constexpr std::chrono::milliseconds IdleClose{1000};
  // A first clip shorter than one buffer waits this long for the next before the device
  // starts, so that a number's short clips join rather than each filling a buffer with silence.
  static constexpr std::chrono::milliseconds StartDelay{20};
  // At the end, the device runs on this long after the last sample was taken: the server still
  // holds about a buffer of SDL's and its own latency of about one more.
  static constexpr std::chrono::milliseconds PlayOut{300};
  // Without a device, the drivers are tried again only after this long, or at once when the
  // driver list or a sound server's socket changed.
  static constexpr std::chrono::seconds RetryAfter{10};

  // bufferFrames is for measurements of other buffer sizes; the program keeps the default.
  explicit SdlSound(int bufferFrames = RequestedBufferFrames);
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;
  // Finishes: what was handed over is played to its end.
  ~SdlSound() override;

  // Decodes the file, hands its samples to the device and returns as soon as at most
  // QueuedAhead buffers of them are still queued, so that the next clip joins them without a
  // gap and short clips pile up. A file SDL cannot read plays nothing. Without a device nothing is heard
  // (the first time, one line on standard error says what was tried, or that the server does
  // not answer), and the drivers are tried again after RetryAfter.
  void playFile(const std::string& file) override;
  std::string takeNotice() override;

  // Waits until the device has played everything handed to it and the server has had time to
  // play it out, then closes it; the next play opens it again.
  void finish() override;

  // The device's buffer in milliseconds and its rate, of the device opened last; 0 before.
  double bufferMilliseconds() const;
  int deviceRate() const;
  // Whether a device is open now.
  bool deviceOpen() const;

  // The microphone beside the output (SdlSoundInput): its capture device is opened and
  // closed by the same keeper, so that the two never start, end or switch SDL's audio at once.
  struct CaptureDevice {
    std::uint32_t id = 0;  // 0: none
    int rate = 0, channels = 0, frames = 0;
  };
  // Opens the default capture device of SDL's audio as it runs (else of the first driver that
  // has one), asking for float samples at rate in buffers of frames, and starts it; waits for
  // the keeper at most DeviceGrace. Without one, tried says what was tried, or that the
  // server does not answer.
  CaptureDevice openCapture(int rate, int frames, std::string& tried);
  // Asks the keeper to close the capture device and returns at once: a source that stopped
  // delivering holds SDL's close until it delivers again, and the window does not wait for
  // that (a clip meanwhile waits for the keeper as for any close, at most DeviceGrace).
  // serverGone: SDL's audio is ended with it, so that the next open finds the server anew.
  void closeCapture(bool serverGone);

  struct Keeper;  // the state shared with the keeper thread

 private:
  Keeper& startKeeper();
  bool waitUntilQueued(std::uint32_t atMost);
  void tellNoDevice(const std::string& tried);

  int requestedFrames_;
  std::shared_ptr<Keeper> keeper_;
  // Whether the line about a missing or silent device has been written since a device last
  // opened. An empty tried says the server does not answer.
  bool toldNoDevice_ = false;
  std::string notice_;  // what takeNotice gives next
};

}  // namespace sound
