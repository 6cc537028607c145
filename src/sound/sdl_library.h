// SDL as the sound output and the microphone share it: loaded once, at the first clip or the
// first time the microphone opens, whichever comes first. Only the two SDL devices include
// this; the rest of the program never sees SDL.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace sound::sdl_library {

// SDL, and the libraries it brings (PulseAudio, codecs, Wayland and X extensions: some thirty),
// are loaded when first needed rather than with the program: most starts never speak, and
// loading them up front cost every start about a tenth of its time and 2 MB. The functions
// used are looked up once, here; SDL's header only gives their types.
#define VOCARRO_SDL_FUNCTIONS(X) \
  X(BuildAudioCVT) \
  X(ClearQueuedAudio) \
  X(CloseAudioDevice) \
  X(ConvertAudio) \
  X(DequeueAudio) \
  X(FreeWAV) \
  X(GetAudioDeviceStatus) \
  X(GetAudioDriver) \
  X(GetDefaultAudioInfo) \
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

struct Library {
#define VOCARRO_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  VOCARRO_SDL_FUNCTIONS(VOCARRO_SDL_POINTER)
#undef VOCARRO_SDL_POINTER
};

// SDL's functions once load() has succeeded, else nullptr.
extern const Library* functions;

// Loads SDL once (and quiets ALSA's library, which SDL falls back to); on failure says why in
// reason and leaves functions empty, to be tried again. Called on the program's thread only.
bool load(std::string& reason);

// The drivers to try, in order: those the user listed in SDL_AUDIODRIVER, else SDL's drivers
// for the sound systems of a Linux desktop, in SDL's order. The others (sndio, OSS) are
// rarely there and write lines of their own when they are not; SDL_AUDIODRIVER reaches them.
std::vector<std::string> driversToTry();

}  // namespace sound::sdl_library
