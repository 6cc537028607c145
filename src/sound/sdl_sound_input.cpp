#include "sound/sdl_sound_input.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace sound {

namespace {

// SDL is loaded when the microphone is first opened, as the output loads it at the first
// clip: most starts never listen. dlopen gives both the same library.
#define VOCARRO_SDL_CAPTURE_FUNCTIONS(X) \
  X(CloseAudioDevice) \
  X(DequeueAudio) \
  X(GetAudioDeviceStatus) \
  X(GetAudioDriver) \
  X(GetError) \
  X(GetNumAudioDrivers) \
  X(GetQueuedAudioSize) \
  X(InitSubSystem) \
  X(OpenAudioDevice) \
  X(PauseAudioDevice) \
  X(QuitSubSystem) \
  X(SetHint) \
  X(SetHintWithPriority)

struct SdlCapture {
#define VOCARRO_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  VOCARRO_SDL_CAPTURE_FUNCTIONS(VOCARRO_SDL_POINTER)
#undef VOCARRO_SDL_POINTER
};

const SdlCapture* loadSdl(std::string& reason) {
  static SdlCapture loaded;
  static bool complete = false;
  if (complete) return &loaded;
  void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    reason = ::dlerror();
    return nullptr;
  }
  bool all = true;
#define VOCARRO_SDL_LOOKUP(name) \
  all = (loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(library, "SDL_" #name))) && all;
  VOCARRO_SDL_CAPTURE_FUNCTIONS(VOCARRO_SDL_LOOKUP)
#undef VOCARRO_SDL_LOOKUP
  if (!all) {
    reason = "libSDL2-2.0.so.0 lacks a function";
    return nullptr;
  }
  complete = true;
  return &loaded;
}

const SdlCapture* sdl = nullptr;

// The drivers tried, in order: those named in SDL_AUDIODRIVER, else the desktop's sound
// systems in SDL's order (the output tries the same).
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

// A device that has handed over nothing for this long while open has stopped, whatever its
// status says.
constexpr auto Silent = std::chrono::seconds(1);

}  // namespace

bool SdlSoundInput::open() {
  if (device_) return true;
  std::string tried;
  sdl = loadSdl(tried);
  if (sdl) {
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    for (const std::string& driver : driversToTry()) {
      sdl->SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
      if (sdl->InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = RequestedRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = RequestedBufferFrames;
        SDL_AudioSpec have{};
        // Samples always arrive as floats; the device's rate and channels are its own.
        device_ = sdl->OpenAudioDevice(nullptr, 1, &want, &have,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device_) {
          rate_ = have.freq;
          channels_ = have.channels;
          bufferFrames_ = have.samples;
          sdl->PauseAudioDevice(device_, 0);
          lastSamples_ = std::chrono::steady_clock::now();
          toldNoDevice_ = false;
          return true;
        }
      }
      tried += (tried.empty() ? "" : "; ") + driver + ": " + sdl->GetError();
      sdl->QuitSubSystem(SDL_INIT_AUDIO);
    }
  } else {
    tried = "SDL: " + tried;
  }
  if (!toldNoDevice_) std::fprintf(stderr, "vocarro: no microphone (tried %s)\n", tried.c_str());
  toldNoDevice_ = true;
  return false;
}

bool SdlSoundInput::read(Samples& into, int waitMs) {
  if (!device_) return false;
  into.rate = rate_;
  const auto frameBytes = static_cast<std::uint32_t>(sizeof(float) * static_cast<std::size_t>(channels_));
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (sdl->GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return false;
    const std::uint32_t queued = sdl->GetQueuedAudioSize(device_) / frameBytes * frameBytes;
    if (queued > 0) {
      std::vector<float> block(queued / sizeof(float));
      const std::uint32_t got = sdl->DequeueAudio(device_, block.data(), queued) / frameBytes;
      const Samples mono = mixDown(block.data(), got, channels_, rate_);
      into.mono.insert(into.mono.end(), mono.mono.begin(), mono.mono.end());
      into.clipped += mono.clipped;
      lastSamples_ = std::chrono::steady_clock::now();
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastSamples_ > Silent) return false;
    if (now >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void SdlSoundInput::close() {
  if (!device_) return;
  sdl->CloseAudioDevice(device_);
  sdl->QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

double SdlSoundInput::bufferMilliseconds() const { return device_ ? 1000.0 * bufferFrames_ / rate_ : 0.0; }

}  // namespace sound
