/*
 * Polls SDL's capture queue on the caller's thread and appends what it finds as mono. The device
 * comes from the output's keeper in open and goes back in close. Once read finds it dead, gone_
 * stops read, resume and pause until a close and a new open, since open alone keeps a device it
 * still has.
 */
#include "sound/sdl_sound_input.h"

#include <cstdio>
#include <thread>
#include <vector>

#include "sound/sdl_library.h"

namespace sound {

bool SdlSoundInput::open() {
  if (device_.id) return true;
  std::string tried;
  device_ = output_.openCapture(RequestedRate, RequestedBufferFrames, tried);
  if (device_.id) {
    lastSamples_ = std::chrono::steady_clock::now();
    toldNoDevice_ = gone_ = false;
    return true;
  }
  if (!toldNoDevice_) std::fprintf(stderr, "vocarro: no microphone (tried %s)\n", tried.c_str());
  toldNoDevice_ = true;
  return false;
}

bool SdlSoundInput::read(Samples& into, int waitMs) {
  if (!device_.id || gone_) return false;
  const sdl_library::Library* sdl = sdl_library::functions;
  into.rate = device_.rate;
  const auto frameBytes = static_cast<std::uint32_t>(sizeof(float) * static_cast<std::size_t>(device_.channels));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    // Whole frames only: with two channels a frame is 8 bytes, so of 20 queued bytes 16 are taken
    // and 4 stay for the next read.
    const std::uint32_t queued = sdl->GetQueuedAudioSize(device_.id) / frameBytes * frameBytes;
    if (queued > 0) {
      std::vector<float> block(queued / sizeof(float));
      const std::uint32_t got = sdl->DequeueAudio(device_.id, block.data(), queued) / frameBytes;
      const Samples mono = mixDown(block.data(), got, device_.channels, device_.rate);
      into.mono.insert(into.mono.end(), mono.mono.begin(), mono.mono.end());
      into.clipped += mono.clipped;
      lastSamples_ = std::chrono::steady_clock::now();
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (sdl->GetAudioDeviceStatus(device_.id) == SDL_AUDIO_STOPPED || now - lastSamples_ > Silent) {
      gone_ = true;
      return false;
    }
    // True with nothing added means no samples yet; false means no device.
    if (now >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void SdlSoundInput::resume() {
  if (!device_.id || gone_) return;
  sdl_library::functions->ClearQueuedAudio(device_.id);
  sdl_library::functions->PauseAudioDevice(device_.id, 0);
  // Time spent paused must not count towards Silent, or the first empty read could set gone_.
  lastSamples_ = std::chrono::steady_clock::now();
}

// A paused capture device goes on taking what the server sends and drops it.
void SdlSoundInput::pause() {
  if (!device_.id || gone_) return;
  // Paused before clearing, so that no new samples enter the emptied queue.
  sdl_library::functions->PauseAudioDevice(device_.id, 1);
  sdl_library::functions->ClearQueuedAudio(device_.id);
}

void SdlSoundInput::close() {
  if (!device_.id) return;
  output_.closeCapture(gone_);
  // With the id back at 0, a second close, as from the destructor, does nothing.
  device_ = {};
}

double SdlSoundInput::bufferMilliseconds() const {
  return device_.id ? 1000.0 * device_.frames / device_.rate : 0.0;
}

}  // namespace sound
