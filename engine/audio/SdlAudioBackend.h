// Sound through an SDL audio device: a fixed set of voices mixed in the device's callback.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace rb {

class SdlAudioBackend final : public AudioBackend {
  public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    // False with SDL's reason when no device can be opened.
    bool Open(std::string& error);

    const char* name() const override { return "sdl"; }
    void Play(const SoundClip& clip, float volume) override;
    void SetPaused(bool paused) override;
    void StopAll() override;
    int playingCount() const override;

  private:
    static void Callback(void* self, std::uint8_t* stream, int len);
    void Mix(float* out, int frames);

    struct Voice {
        const SoundClip* clip = nullptr;
        std::size_t cursor = 0;
        float volume = 1;
    };
    std::array<Voice, 16> m_voices{};
    std::uint32_t m_device = 0;
    int m_sampleRate = 44100;
};

}  // namespace rb
