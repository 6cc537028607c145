#include "sound/sdl_sound.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/files.h"

namespace sound {

namespace {

using Clock = std::chrono::steady_clock;

// How long past the length of what is queued the program waits for the device: one that
// stops taking samples must not hang it.
constexpr auto DeviceGrace = std::chrono::seconds(2);

// The largest wave file read: the longest clip allowed at the highest rate, in stereo 32-bit
// samples, is 23 MB.
constexpr std::size_t MaxWaveFileBytes = std::size_t{32} << 20;

// SDL, and the libraries it brings (PulseAudio, codecs, Wayland and X extensions: some thirty),
// are loaded at the first clip rather than with the program: most starts never speak, and
// loading them up front cost every start about a tenth of its time and 2 MB. The functions
// used are looked up once, here; SDL's header only gives their types.
#define VOCARRO_SDL_FUNCTIONS(X) \
  X(BuildAudioCVT) \
  X(ClearQueuedAudio) \
  X(CloseAudioDevice) \
  X(ConvertAudio) \
  X(FreeWAV) \
  X(GetAudioDeviceStatus) \
  X(GetAudioDriver) \
  X(GetError) \
  X(GetNumAudioDrivers) \
  X(GetQueuedAudioSize) \
  X(InitSubSystem) \
  X(LoadWAV_RW) \
  X(OpenAudioDevice) \
  X(PauseAudioDevice) \
  X(QueueAudio) \
  X(QuitSubSystem) \
  X(RWFromConstMem) \
  X(SetHint) \
  X(SetHintWithPriority)

struct SdlLibrary {
#define VOCARRO_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  VOCARRO_SDL_FUNCTIONS(VOCARRO_SDL_POINTER)
#undef VOCARRO_SDL_POINTER
};

const SdlLibrary* sdl = nullptr;
// ALSA's, when SDL can reach ALSA: SDL loads the same library when it falls back to it.
decltype(&::snd_lib_error_set_handler) alsaErrorHandler = nullptr;

// Loads SDL once; on failure says why in reason and leaves sdl empty, to be tried again.
bool loadSdl(std::string& reason) {
  if (sdl) return true;
  void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    reason = ::dlerror();
    return false;
  }
  static SdlLibrary loaded;
  bool complete = true;
#define VOCARRO_SDL_LOOKUP(name) \
  complete = (loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(library, "SDL_" #name))) && complete;
  VOCARRO_SDL_FUNCTIONS(VOCARRO_SDL_LOOKUP)
#undef VOCARRO_SDL_LOOKUP
  if (!complete) {
    reason = "libSDL2-2.0.so.0 lacks a function";
    return false;
  }
  if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL))
    alsaErrorHandler = reinterpret_cast<decltype(alsaErrorHandler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
  sdl = &loaded;
  return true;
}

// Without a sound server SDL falls back to ALSA, whose library writes eight lines to
// standard error for every failed open; the one line of our own says it better.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The drivers to try, in order: those the user listed in SDL_AUDIODRIVER, else SDL's drivers
// for the sound systems of a Linux desktop, in SDL's order. The others (sndio, OSS) are
// rarely there and write lines of their own when they are not; SDL_AUDIODRIVER reaches them.
std::vector<std::string> driversToTry() {
  std::vector<std::string> drivers;
  if (const char* named = std::getenv("SDL_AUDIODRIVER"); named && *named) {
    std::string list = named;
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      if (comma > at) drivers.push_back(list.substr(at, comma - at));
      at = comma + 1;
    }
    return drivers;
  }
  for (int i = 0; i < sdl->GetNumAudioDrivers(); ++i) {
    const std::string name = sdl->GetAudioDriver(i);
    if (name == "pulseaudio" || name == "pipewire" || name == "alsa") drivers.push_back(name);
  }
  return drivers;
}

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

}  // namespace

SdlSound::~SdlSound() { finish(); }

bool SdlSound::openDevice() {
  // A server that went away since the last clip has left its device stopped: a new one is
  // opened, on the server that may have taken its place.
  if (device_ && sdl->GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) closeDevice();
  if (device_) return true;
  std::string tried;
  if (loadSdl(tried)) {
    // SDL's own signal handlers would swallow Ctrl+C.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (alsaErrorHandler) alsaErrorHandler(quietAlsa);
    for (const std::string& driver : driversToTry())
      if (openWith(driver, tried)) {
        toldNoDevice_ = false;
        return true;
      }
  } else {
    tried = "SDL: " + tried;
  }
  // Said once: the program plays on in silence and tries again at every clip.
  if (!toldNoDevice_)
    std::fprintf(stderr, "vocarro: no sound device, clips play silently (tried %s)\n", tried.c_str());
  toldNoDevice_ = true;
  return false;
}

// Opens the default device of one driver; on failure adds the driver and SDL's reason to
// tried and leaves SDL's audio closed, so that a server started later is found.
bool SdlSound::openWith(const std::string& driver, std::string& tried) {
  // Above SDL_AUDIODRIVER, which names them all.
  sdl->SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = RequestedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(requestedFrames_);
    SDL_AudioSpec have{};
    // No callback: the device's thread takes its samples from SDL's queue without waiting
    // for the program.
    device_ = sdl->OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device_) {
      rate_ = have.freq;
      channels_ = have.channels;
      format_ = have.format;
      bufferFrames_ = have.samples;
      frameBytes_ = SDL_AUDIO_BITSIZE(have.format) / 8 * have.channels;
      sdl->PauseAudioDevice(device_, 0);
      return true;
    }
  }
  tried += (tried.empty() ? "" : "; ") + driver + ": " + sdl->GetError();
  sdl->QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

void SdlSound::closeDevice() {
  sdl->CloseAudioDevice(device_);
  sdl->QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

double SdlSound::bufferMilliseconds() const { return device_ ? 1000.0 * bufferFrames_ / rate_ : 0.0; }

std::vector<std::uint8_t> SdlSound::decode(const std::string& file) const {
  auto bytes = core::readRegularFile(file, MaxWaveFileBytes);
  if (!bytes) return {};
  cutChunkClaims(*bytes);
  SDL_AudioSpec clipFormat{};
  Uint8* wave = nullptr;
  Uint32 length = 0;
  if (!sdl->LoadWAV_RW(sdl->RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, &clipFormat, &wave, &length))
    return {};
  SDL_AudioCVT cvt{};
  const int needed = sdl->BuildAudioCVT(&cvt, clipFormat.format, clipFormat.channels, clipFormat.freq, format_, channels_, rate_);
  const Uint32 sourceFrame = SDL_AUDIO_BITSIZE(clipFormat.format) / 8 * clipFormat.channels;
  // Checked before anything is converted: converting is what takes the time and memory.
  const bool spokenWord = clipFormat.freq >= MinClipRate && clipFormat.freq <= MaxClipRate &&
                          clipFormat.channels >= 1 && clipFormat.channels <= MaxClipChannels && sourceFrame > 0 &&
                          length / sourceFrame <= static_cast<Uint32>(MaxClipSeconds * clipFormat.freq);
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
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(frameBytes_));
  return samples;
}

void SdlSound::playFile(const std::string& file) {
  if (!openDevice()) return;
  std::vector<std::uint8_t> samples = decode(file);
  if (samples.empty()) return;
  const auto size = static_cast<std::uint32_t>(samples.size());
  if (sdl->QueueAudio(device_, samples.data(), size) != 0) return;
  // The device takes whole buffers from the queue, so it has taken the clip's first samples
  // once less than the clip is left.
  const bool started = waitUntilQueued(size - 1);
  clipStart_ = Clock::now();
  if (!started || !waitUntilQueued(static_cast<std::uint32_t>(bufferFrames_ * frameBytes_))) {
    // The device stopped taking samples (its server went away): open a new one next time.
    sdl->ClearQueuedAudio(device_);
    closeDevice();
  }
}

void SdlSound::finish() {
  if (!device_) return;
  // The last buffer taken from the queue is still on its way to the listener.
  if (waitUntilQueued(0))
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(bufferMilliseconds()));
  closeDevice();
}

// Sleeps until the device has taken all but atMost bytes of its queue: in steps of up to 50 ms
// (a device may take its samples faster than it plays them, as the disk driver can, or stop),
// and of a millisecond over the last buffer, so that the next clip is queued in time. False
// when the device stopped taking samples.
bool SdlSound::waitUntilQueued(std::uint32_t atMost) {
  const double bytesPerMs = rate_ * frameBytes_ / 1000.0;
  const auto deadline = Clock::now() + DeviceGrace +
                        std::chrono::duration<double, std::milli>(sdl->GetQueuedAudioSize(device_) / bytesPerMs);
  for (;;) {
    const std::uint32_t queued = sdl->GetQueuedAudioSize(device_);
    if (queued <= atMost) return true;
    if (sdl->GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED || Clock::now() > deadline) return false;
    const double ahead = (queued - atMost) / bytesPerMs - bufferMilliseconds();
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::clamp(ahead, 1.0, 50.0)));
  }
}

}  // namespace sound
