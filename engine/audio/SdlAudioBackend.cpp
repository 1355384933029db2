/*
 * Plays clips through one SDL device. Play puts a clip into a voice on the caller's thread, and
 * SDL's callback adds the voices together until each clip runs out. The voices are the state both
 * threads share, so Play, StopAll and playingCount take the device lock around them. Open must
 * succeed first; without a device these calls do nothing.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace rb {

SdlAudioBackend::~SdlAudioBackend() {
    if (m_device) {
        // Closing the device ends the callbacks before the voices they read are destroyed.
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(0) == 0) SDL_Quit();  // as the window does: nothing of SDL's left for exit
    }
}

bool SdlAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = m_sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    // The final 0 allows no format changes: SDL converts if the hardware differs, so Mix can count
    // on mono floats at m_sampleRate.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens a device paused; without this the callback would not run.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioBackend::Callback(void* self, std::uint8_t* stream, int len) {
    static_cast<SdlAudioBackend*>(self)->Mix(reinterpret_cast<float*>(stream),
                                             len / static_cast<int>(sizeof(float)));
}

// Runs on SDL's audio thread, under the device lock that Play and StopAll also take.
void SdlAudioBackend::Mix(float* out, int frames) {
    std::memset(out, 0, static_cast<std::size_t>(frames) * sizeof(float));
    for (Voice& v : m_voices) {
        if (!v.clip) continue;
        const auto& s = v.clip->samples;
        // The subtraction can't wrap: Play refuses empty clips, and a voice whose cursor reaches
        // the end is freed below.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(frames), s.size() - v.cursor);
        for (std::size_t i = 0; i < n; ++i) out[i] += s[v.cursor + i] * v.volume;
        v.cursor += n;
        if (v.cursor >= s.size()) v.clip = nullptr;
    }
    // Voices simply add up, so two at 0.7 give 1.4, which is cut to 1.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SdlAudioBackend::Play(const SoundClip& clip, float volume) {
    if (!m_device || clip.samples.empty()) return;
    SDL_LockAudioDevice(m_device);
    // A free voice, else the one nearest its end.
    Voice* slot = &m_voices[0];
    for (Voice& v : m_voices) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        // Compares the played fractions by cross-multiplying, without a division. 3000 of 4000
        // beats 5000 of 10000, as 30 million exceeds 20 million. The slot's clip is not null here,
        // because the loop stops at the first free voice.
        if (v.cursor * slot->clip->samples.size() > slot->cursor * v.clip->samples.size()) slot = &v;
    }
    *slot = {&clip, 0, std::clamp(volume, 0.0f, 1.0f)};
    SDL_UnlockAudioDevice(m_device);
}

void SdlAudioBackend::SetPaused(bool paused) {
    // A paused device stops calling Mix, so voices keep their cursors and go on from there when
    // resumed.
    if (m_device) SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void SdlAudioBackend::StopAll() {
    if (!m_device) return;
    SDL_LockAudioDevice(m_device);
    for (Voice& v : m_voices) v.clip = nullptr;
    SDL_UnlockAudioDevice(m_device);
}

int SdlAudioBackend::playingCount() const {
    if (!m_device) return 0;
    SDL_LockAudioDevice(m_device);
    int n = 0;
    for (const Voice& v : m_voices) n += v.clip ? 1 : 0;
    SDL_UnlockAudioDevice(m_device);
    return n;
}

}  // namespace rb
