#include "sound/sdl_sound.h"


#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "core/files.h"
#include "sound/sdl_library.h"

namespace sound {

namespace {

using Clock = std::chrono::steady_clock;

// Every device plays 16-bit mono: the clips are mono, and the server spreads them over the
// sink's channels.
constexpr SDL_AudioFormat DeviceFormat = AUDIO_S16SYS;
constexpr int FrameBytes = 2;

// The largest wave file read: the longest clip allowed at the highest rate, in stereo 32-bit
// samples, is 23 MB.
constexpr std::size_t MaxWaveFileBytes = std::size_t{32} << 20;

// SDL's functions, once loaded.
const sdl_library::Library* const& sdl = sdl_library::functions;
using sdl_library::driversToTry;

// A wave header may claim far more bytes for a chunk than the file holds, and SDL sets aside
// memory for the whole claim before it reads: a damaged clip of a few hundred bytes could ask
// for gigabytes. Every claim is cut to the bytes that follow it.
// SDL also reads a file that begins with "WAVE", without its RIFF header.
void cutChunkClaims(std::string& bytes) {
  std::size_t first = 0;
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
    first = 12;
  else if (bytes.compare(0, 4, "WAVE") == 0)
    first = 4;
  else
    return;
  for (std::size_t at = first; at + 8 <= bytes.size();) {
    auto* size = reinterpret_cast<unsigned char*>(bytes.data() + at + 4);
    std::uint32_t claim = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::uint32_t>(size[3]) << 24;
    const std::size_t room = bytes.size() - at - 8;
    if (claim > room) {
      claim = static_cast<std::uint32_t>(room);
      for (int i = 0; i < 4; ++i) size[i] = static_cast<unsigned char>(claim >> (8 * i));
    }
    at += 8 + claim + (claim & 1);  // chunks are padded to even lengths
  }
}


// The clip's samples at the device's format and the given rate; empty when SDL cannot read
// them or they cannot be a spoken word.
std::vector<std::uint8_t> decode(std::string bytes, int rate) {
  cutChunkClaims(bytes);
  SDL_AudioSpec clipFormat{};
  Uint8* wave = nullptr;
  Uint32 length = 0;
  if (!sdl->LoadWAV_RW(sdl->RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &clipFormat, &wave, &length))
    return {};
  SDL_AudioCVT cvt{};
  const int needed = sdl->BuildAudioCVT(&cvt, clipFormat.format, clipFormat.channels, clipFormat.freq, DeviceFormat, 1, rate);
  const Uint32 sourceFrame = SDL_AUDIO_BITSIZE(clipFormat.format) / 8 * clipFormat.channels;
  // Checked before anything is converted: converting is what takes the time and memory.
  const bool spokenWord = clipFormat.freq >= SdlSound::MinClipRate && clipFormat.freq <= SdlSound::MaxClipRate &&
                          clipFormat.channels >= 1 && clipFormat.channels <= SdlSound::MaxClipChannels &&
                          sourceFrame > 0 &&
                          length / sourceFrame <= static_cast<Uint32>(SdlSound::MaxClipSeconds * clipFormat.freq);
  std::vector<std::uint8_t> samples;
  if (needed >= 0 && spokenWord) {
    length -= length % sourceFrame;
    samples.resize(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy_n(wave, length, samples.begin());
    cvt.buf = samples.data();
    cvt.len = static_cast<int>(length);
    if (needed == 0) {
      samples.resize(length);
    } else if (sdl->ConvertAudio(&cvt) == 0) {
      samples.resize(static_cast<std::size_t>(cvt.len_cvt));
    } else {
      samples.clear();
    }
  }
  sdl->FreeWAV(wave);
  samples.resize(samples.size() - samples.size() % FrameBytes);
  return samples;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// What decides whether a search for a device can find one now when it found none before: the
// drivers asked for, the server named, and whether the sound servers' sockets are there.
std::string whereDevicesAre() {
  const std::string runtime = environment("XDG_RUNTIME_DIR"), server = environment("PULSE_SERVER");
  std::string where = environment("SDL_AUDIODRIVER") + "|" + server + "|";
  for (const std::string& socket : {runtime + "/pulse/native", runtime + "/pipewire-0",
                                    server.rfind("unix:", 0) == 0 ? server.substr(5) : std::string()})
    where += exists(socket) ? '1' : '0';
  return where;
}

Clock::duration lengthOf(std::uint32_t bytes, int rate) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(bytes) / FrameBytes / std::max(rate, 1)));
}

}  // namespace

// What the program and the keeper thread share, under lock. Only the keeper starts and ends
// SDL's audio and opens and closes devices; the program queues samples on an open device and
// waits for it, marking the device inUse meanwhile so the keeper leaves it alone.
struct SdlSound::Keeper {
  std::mutex lock;
  std::condition_variable changed;
  std::thread thread;
  bool quit = false;

  // Work handed to the keeper, run without the lock; working until it is done.
  std::function<void()> job;
  bool working = false;
  Clock::time_point workingSince;
  // The program stopped waiting for what the keeper does (a server that does not answer): it
  // plays silently, without waiting again, until the keeper is done.
  bool givenUp = false;

  // The driver SDL's audio runs on, empty while it does not run; the device opened on it.
  std::string driver;
  SDL_AudioDeviceID device = 0;
  int rate = 0, bufferFrames = 0;
  bool started = false;  // a device opens paused, and starts once it has enough to play
  bool inUse = false;
  bool dropDriver = false;  // SDL's audio is ended with the device: its server went away
  Clock::time_point startBy, closeAt;

  // The microphone's device (SdlSoundInput), opened as a job and closed when closeCapture
  // asks; what its last open tried when it found none. dropCaptureDriver: its server went away.
  SDL_AudioDeviceID capture = 0;
  int captureRate = 0, captureChannels = 0, captureFrames = 0;
  std::string captureTried;
  bool closeCapture = false, dropCaptureDriver = false;

  // The last search that found no device: what it tried, when, and where devices were then.
  bool found = true;
  std::string tried, searchedWhere;
  Clock::time_point searchedAt;

  std::uint32_t bufferBytes() const { return static_cast<std::uint32_t>(bufferFrames * FrameBytes); }
};

namespace {

using Keeper = SdlSound::Keeper;

// Opens a device on SDL's audio as it runs now and queues the clip on it, starting it at once
// when the clip fills a buffer. On the keeper, without the lock.
bool openDevice(Keeper& k, const std::string& clip, int frames, std::string& tried, const std::string& driver) {
  SDL_AudioSpec sink{};
  const int rate = sdl->GetDefaultAudioInfo(nullptr, &sink, 0) == 0 && sink.freq >= 8000 && sink.freq <= 192000
                       ? sink.freq
                       : SdlSound::FallbackRate;
  const std::vector<std::uint8_t> samples = decode(clip, rate);
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = DeviceFormat;
  want.channels = 1;
  want.samples = static_cast<Uint16>(frames);
  SDL_AudioSpec have{};
  // No callback: the device's thread takes its samples from SDL's queue without waiting for
  // the program. The format is the one asked for, so clips are decoded before the device opens.
  const SDL_AudioDeviceID device = sdl->OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (!device) {
    tried += (tried.empty() ? "" : "; ") + driver + ": " + sdl->GetError();
    return false;
  }
  sdl->QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size()));
  const bool full = samples.size() >= static_cast<std::size_t>(have.samples) * FrameBytes;
  if (full) sdl->PauseAudioDevice(device, 0);
  std::lock_guard<std::mutex> l(k.lock);
  k.device = device;
  k.driver = driver;
  k.rate = rate;
  k.bufferFrames = have.samples;
  k.started = full;
  k.startBy = Clock::now() + SdlSound::StartDelay;
  k.closeAt = Clock::now() + lengthOf(static_cast<std::uint32_t>(samples.size()), rate) + SdlSound::IdleClose;
  k.found = true;
  return true;
}

// Opens a device with open(tried, driver) on SDL's audio as it runs, else on each driver in
// turn. SDL's audio is ended, to be started on the next driver, only while neither the output
// nor the microphone has a device open on it. On the keeper, without the lock.
bool openOnSomeDriver(Keeper& k, std::string& tried, const std::function<bool(std::string&, const std::string&)>& open) {
  // SDL's audio stays up between utterances on the driver that worked.
  if (!k.driver.empty()) {
    if (open(tried, k.driver)) return true;
    if (k.device || k.capture) return false;
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> l(k.lock);
    k.driver.clear();
  }
  tried.clear();
  for (const std::string& driver : driversToTry()) {
    // Above SDL_AUDIODRIVER, which names them all.
    sdl->SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) == 0) {
      if (open(tried, driver)) return true;
    } else {
      tried += (tried.empty() ? "" : "; ") + driver + ": " + sdl->GetError();
    }
    // Ended, so that the next driver, or a server started later, is found.
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
  }
  return false;
}

// Finds a device for the clip; what it found, or what it tried, is left in k. On the keeper,
// without the lock.
void openWithClip(Keeper& k, const std::string& clip, int frames) {
  std::string tried;
  if (openOnSomeDriver(k, tried, [&](std::string& t, const std::string& driver) {
        return openDevice(k, clip, frames, t, driver);
      }))
    return;
  std::lock_guard<std::mutex> l(k.lock);
  k.found = false;
  k.tried = tried;
  k.searchedAt = Clock::now();
  k.searchedWhere = whereDevicesAre();
}

// Opens the default capture device for the microphone, paused, asking for float mono
// at the given rate and buffer; the device's own rate and channels are taken as they come.
// On the keeper, without the lock; what it found, or what it tried, is left in k.
void openCaptureDevice(Keeper& k, int rate, int frames) {
  if (k.capture) return;  // opened by an open the program stopped waiting for
  std::string tried;
  const bool found = openOnSomeDriver(k, tried, [&](std::string& t, const std::string& driver) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(frames);
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = sdl->OpenAudioDevice(
        nullptr, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!device) {
      t += (t.empty() ? "" : "; ") + driver + ": " + sdl->GetError();
      return false;
    }
    std::lock_guard<std::mutex> l(k.lock);
    k.capture = device;
    k.captureRate = have.freq;
    k.captureChannels = have.channels;
    k.captureFrames = have.samples;
    k.driver = driver;
    return true;
  });
  std::lock_guard<std::mutex> l(k.lock);
  k.captureTried = found ? "" : tried.empty() ? "no sound driver" : tried;
}

// Closes the microphone's device, and ends SDL's audio when its server went away and the
// output has no device on it. On the keeper, which holds the lock l on entry and on return.
void closeCaptureDevice(Keeper& k, std::unique_lock<std::mutex>& l) {
  const SDL_AudioDeviceID device = k.capture;
  const bool dropDriver = k.dropCaptureDriver && !k.device;
  k.capture = 0;
  k.dropCaptureDriver = false;
  k.working = true;
  k.workingSince = Clock::now();
  l.unlock();
  // SDL's capture thread waits on the server for samples, and the close waits for that
  // thread: a source that stopped delivering holds the keeper here, not the window.
  sdl->CloseAudioDevice(device);
  if (dropDriver) sdl->QuitSubSystem(SDL_INIT_AUDIO);
  l.lock();
  if (dropDriver) k.driver.clear();
}

// Closes the device, and ends SDL's audio when its server went away. On the keeper, which
// holds the lock l on entry and on return.
void closeDevice(Keeper& k, std::unique_lock<std::mutex>& l) {
  const SDL_AudioDeviceID device = k.device;
  // The microphone's device keeps SDL's audio up; it finds out about its server itself.
  const bool dropDriver = k.dropDriver && !k.capture;
  k.device = 0;
  k.started = k.dropDriver = false;
  k.working = true;
  k.workingSince = Clock::now();
  l.unlock();
  // Waits for the device's thread, which waits for the server: with a server that stopped
  // answering this is where the keeper stays until it answers again.
  sdl->CloseAudioDevice(device);
  if (dropDriver) sdl->QuitSubSystem(SDL_INIT_AUDIO);
  l.lock();
  if (dropDriver) k.driver.clear();
}

// The keeper thread: runs the work handed to it, starts a device that waited long enough for
// more samples, and closes a device that has been idle. It sleeps until the next of these.
void keep(std::shared_ptr<Keeper> shared) {
  Keeper& k = *shared;
  std::unique_lock<std::mutex> l(k.lock);
  for (;;) {
    // Before a job: an open of the microphone handed over after its close comes after it.
    if (k.closeCapture) {
      k.closeCapture = false;
      if (k.capture) closeCaptureDevice(k, l);
    }
    if (k.job) {
      const std::function<void()> job = std::move(k.job);
      k.job = nullptr;
      l.unlock();
      job();
      l.lock();
    }
    const Clock::time_point now = Clock::now();
    if (k.device && !k.inUse) {
      if (!k.started && now >= k.startBy) {
        sdl->PauseAudioDevice(k.device, 0);
        k.started = true;
      }
      if (now >= k.closeAt || k.quit) {
        const std::uint32_t queued = sdl->GetQueuedAudioSize(k.device);
        if (queued == 0 || k.quit)
          closeDevice(k, l);
        else
          k.closeAt = now + lengthOf(queued, k.rate) + SdlSound::IdleClose;
      }
    }
    if (k.working) {
      k.working = k.givenUp = false;
      k.changed.notify_all();
      continue;
    }
    if (k.quit) {
      // SDL's audio is the process's: ended with the output that started it, so that another
      // output starts it afresh on the drivers it is given.
      if (k.capture) sdl->CloseAudioDevice(k.capture);
      if (!k.driver.empty()) sdl->QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    if (k.device && !k.inUse)
      k.changed.wait_until(l, k.started ? k.closeAt : std::min(k.startBy, k.closeAt));
    else if (!k.job && !k.closeCapture)
      k.changed.wait(l);
  }
}

}  // namespace

SdlSound::SdlSound(int bufferFrames) : requestedFrames_(bufferFrames) {}

SdlSound::~SdlSound() {
  if (!keeper_) return;
  finish();
  std::unique_lock<std::mutex> l(keeper_->lock);
  keeper_->quit = true;
  keeper_->changed.notify_all();
  const bool stuck = keeper_->working;
  l.unlock();
  // A keeper held by a server that does not answer is left to end when it does; it owns
  // what it shares with us.
  if (stuck)
    keeper_->thread.detach();
  else
    keeper_->thread.join();
}

double SdlSound::bufferMilliseconds() const {
  if (!keeper_) return 0;
  std::lock_guard<std::mutex> l(keeper_->lock);
  return keeper_->rate ? 1000.0 * keeper_->bufferFrames / keeper_->rate : 0.0;
}

int SdlSound::deviceRate() const {
  if (!keeper_) return 0;
  std::lock_guard<std::mutex> l(keeper_->lock);
  return keeper_->rate;
}

bool SdlSound::deviceOpen() const {
  if (!keeper_) return false;
  std::lock_guard<std::mutex> l(keeper_->lock);
  return keeper_->device != 0;
}

void SdlSound::tellNoDevice(const std::string& tried) {
  // Said once: the program plays on in silence.
  if (!toldNoDevice_) {
    if (tried.empty())
      std::fputs("vocarro: the sound server does not answer, clips play silently until it does\n", stderr);
    else
      std::fprintf(stderr, "vocarro: no sound device, clips play silently (tried %s)\n", tried.c_str());
    notice_ = tried.empty() ? "the sound server does not answer" : "tried " + tried;
  }
  toldNoDevice_ = true;
}

std::string SdlSound::takeNotice() { return std::exchange(notice_, std::string()); }

namespace {

// Waits for what the keeper is doing, at most until DeviceGrace after it began; not at all
// when the program gave up on it already. False when the keeper is still at it.
bool waitForKeeper(Keeper& k, std::unique_lock<std::mutex>& l) {
  if (k.working && !k.givenUp) k.changed.wait_until(l, k.workingSince + SdlSound::DeviceGrace, [&k] { return !k.working; });
  if (k.working) k.givenUp = true;
  return !k.working;
}

// Hands work to the keeper and waits for it as waitForKeeper does.
bool runOnKeeper(Keeper& k, std::unique_lock<std::mutex>& l, std::function<void()> job) {
  k.job = std::move(job);
  k.working = true;
  k.workingSince = Clock::now();
  k.changed.notify_all();
  return waitForKeeper(k, l);
}

// Asks the keeper to close the device now and waits for it as waitForKeeper does.
bool closeNow(Keeper& k, std::unique_lock<std::mutex>& l) {
  if (!k.device) return true;
  k.closeAt = Clock::now();
  k.working = true;
  k.workingSince = Clock::now();
  k.changed.notify_all();
  return waitForKeeper(k, l);
}

}  // namespace

SdlSound::Keeper& SdlSound::startKeeper() {
  if (!keeper_) {
    keeper_ = std::make_shared<Keeper>();
    keeper_->thread = std::thread(keep, keeper_);
  }
  return *keeper_;
}

SdlSound::CaptureDevice SdlSound::openCapture(int rate, int frames, std::string& tried) {
  if (!sdl_library::load(tried)) {
    tried = "SDL: " + tried;
    return {};
  }
  Keeper& k = startKeeper();
  std::unique_lock<std::mutex> l(k.lock);
  if (!waitForKeeper(k, l) || !runOnKeeper(k, l, [&k, rate, frames] { openCaptureDevice(k, rate, frames); })) {
    tried = "the sound server does not answer";
    return {};
  }
  if (!k.capture) {
    tried = k.captureTried;
    return {};
  }
  return {k.capture, k.captureRate, k.captureChannels, k.captureFrames};
}

void SdlSound::closeCapture(bool serverGone) {
  if (!keeper_) return;
  std::lock_guard<std::mutex> l(keeper_->lock);
  Keeper& k = *keeper_;
  if (!k.capture) return;
  k.closeCapture = true;
  k.dropCaptureDriver = serverGone;
  // The close is the keeper's work like any other: a clip, finish and the end wait for it
  // within the grace, and a close that hangs leaves the keeper to itself.
  if (!k.working) {
    k.working = true;
    k.workingSince = Clock::now();
  }
  k.changed.notify_all();
}

void SdlSound::playFile(const std::string& file) {
  std::string reason;
  if (!sdl_library::load(reason)) return tellNoDevice("SDL: " + reason);
  const auto bytes = core::readRegularFile(file, MaxWaveFileBytes);
  if (!bytes) return;
  Keeper& k = startKeeper();
  std::unique_lock<std::mutex> l(k.lock);
  if (!waitForKeeper(k, l)) return tellNoDevice("");
  // A server that went away since the last clip has left its device stopped: a new one is
  // opened, on the server that may have taken its place.
  if (k.device && sdl->GetAudioDeviceStatus(k.device) == SDL_AUDIO_STOPPED) {
    sdl->ClearQueuedAudio(k.device);
    k.dropDriver = true;
    if (!closeNow(k, l)) return tellNoDevice("");
  }
  std::vector<std::uint8_t> samples;
  if (k.device) {
    samples = decode(*bytes, k.rate);
    if (samples.empty()) return;
    k.inUse = true;
    l.unlock();
    sdl->QueueAudio(k.device, samples.data(), static_cast<Uint32>(samples.size()));
  } else {
    // Only a clip that plays opens a device.
    if (decode(*bytes, FallbackRate).empty()) return;
    // Without a device the drivers are not tried at every clip: each try of every driver
    // takes its time, and the window waits.
    if (!k.found && whereDevicesAre() == k.searchedWhere && Clock::now() < k.searchedAt + RetryAfter) return;
    const int frames = requestedFrames_;
    if (!runOnKeeper(k, l, [&k, clip = *bytes, frames] { openWithClip(k, clip, frames); }))
      return tellNoDevice("");
    if (!k.device) return tellNoDevice(k.tried);
    toldNoDevice_ = false;
    k.inUse = true;
    l.unlock();
  }
  const bool playing = waitUntilQueued(QueuedAhead * k.bufferBytes());
  l.lock();
  k.inUse = false;
  k.closeAt = Clock::now() + lengthOf(sdl->GetQueuedAudioSize(k.device), k.rate) + IdleClose;
  if (!playing) {
    // The device stopped taking samples (its server went away or stopped answering): it is
    // closed, and the next clip opens a new one.
    // A server that stopped answering holds the close as well: the program does not wait
    // for it again.
    k.givenUp = sdl->GetAudioDeviceStatus(k.device) != SDL_AUDIO_STOPPED;
    sdl->ClearQueuedAudio(k.device);
    k.dropDriver = true;
    closeNow(k, l);
  }
  k.changed.notify_all();
}

void SdlSound::finish() {
  if (!keeper_) return;
  Keeper& k = *keeper_;
  std::unique_lock<std::mutex> l(k.lock);
  if (!waitForKeeper(k, l) || !k.device) return;
  k.inUse = true;
  if (!k.started) sdl->PauseAudioDevice(k.device, 0);
  k.started = true;
  l.unlock();
  const bool played = waitUntilQueued(0);
  // The last samples taken are still on their way through SDL's buffer and the server's.
  if (played) std::this_thread::sleep_for(PlayOut);
  l.lock();
  k.inUse = false;
  if (!played) {
    sdl->ClearQueuedAudio(k.device);
    k.dropDriver = true;
  }
  closeNow(k, l);
}

// Sleeps until the device has taken all but atMost bytes of its queue, starting it when it
// waits for more: in steps of up to 50 ms (a device may take its samples faster than it plays
// them, as the disk driver can, or stop), and of a millisecond over the last buffer, so that
// the next clip is queued in time. False when the device stopped taking samples. The device
// is the program's meanwhile (inUse).
bool SdlSound::waitUntilQueued(std::uint32_t atMost) {
  Keeper& k = *keeper_;
  const SDL_AudioDeviceID device = k.device;
  const double bytesPerMs = k.rate * FrameBytes / 1000.0;
  const double bufferMs = 1000.0 * k.bufferFrames / k.rate;
  if (!k.started && sdl->GetQueuedAudioSize(device) >= k.bufferBytes()) {
    sdl->PauseAudioDevice(device, 0);
    std::lock_guard<std::mutex> l(k.lock);
    k.started = true;
  }
  {
    std::lock_guard<std::mutex> l(k.lock);
    // Less than a buffer waits for the next clip, or for the keeper to start it.
    if (!k.started) {
      k.startBy = Clock::now() + StartDelay;
      return true;
    }
  }
  const auto deadline =
      Clock::now() + DeviceGrace + std::chrono::duration<double, std::milli>(sdl->GetQueuedAudioSize(device) / bytesPerMs);
  for (;;) {
    const std::uint32_t queued = sdl->GetQueuedAudioSize(device);
    if (queued <= atMost) return true;
    if (sdl->GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED || Clock::now() > deadline) return false;
    const double ahead = (queued - atMost) / bytesPerMs - bufferMs;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::clamp(ahead, 1.0, 50.0)));
  }
}

}  // namespace sound
