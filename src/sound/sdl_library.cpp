#include "sound/sdl_library.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace sound::sdl_library {

const Library* functions = nullptr;

namespace {
// Without a sound server SDL falls back to ALSA, whose library writes eight lines to
// standard error for every failed open; the one line of our own says it better.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

bool load(std::string& reason) {
  if (functions) return true;
  void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    reason = ::dlerror();
    return false;
  }
  static Library loaded;
  bool complete = true;
#define VOCARRO_SDL_LOOKUP(name) \
  complete = (loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(library, "SDL_" #name))) && complete;
  VOCARRO_SDL_FUNCTIONS(VOCARRO_SDL_LOOKUP)
#undef VOCARRO_SDL_LOOKUP
  if (!complete) {
    reason = "libSDL2-2.0.so.0 lacks a function";
    return false;
  }
  // ALSA's, when SDL can reach ALSA: SDL loads the same library when it falls back to it.
  if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL))
    if (auto handler = reinterpret_cast<decltype(&::snd_lib_error_set_handler)>(::dlsym(alsa, "snd_lib_error_set_handler")))
      handler(quietAlsa);
  // SDL's own signal handlers would swallow Ctrl+C.
  loaded.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  functions = &loaded;
  return true;
}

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
  for (int i = 0; i < functions->GetNumAudioDrivers(); ++i) {
    const std::string name = functions->GetAudioDriver(i);
    if (name == "pulseaudio" || name == "pipewire" || name == "alsa") drivers.push_back(name);
  }
  return drivers;
}

}  // namespace sound::sdl_library
