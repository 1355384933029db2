/*
 * Keeps the table of named clips and passes each audible request on to the output. PlaySound looks
 * a name up, traces the request, then plays it unless the pause or the mute is on. The samples are
 * synthesised up front only for an output that reads them; otherwise the first call to clips() or
 * FindClip builds them.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

namespace rb {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : m_world(world),
      m_backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      m_clips(SynthesizeClips(44100, m_backend->playsSamples())),
      m_withSamples(m_backend->playsSamples()) {}

AudioSystem::~AudioSystem() {
    // Members are destroyed in reverse order, so the clips go before the backend; a voice still
    // sounding would read freed samples.
    m_backend->StopAll();
}

const std::vector<SoundClip>& AudioSystem::clips() const {
    if (!m_withSamples) {
        m_clips = SynthesizeClips();
        m_withSamples = true;
    }
    return m_clips;
}

const SoundClip* AudioSystem::FindClip(std::string_view name) const {
    clips();
    return Named(name);
}

const SoundClip* AudioSystem::Named(std::string_view name) const {
    for (const auto& c : m_clips)
        if (c.name == name) return &c;
    return nullptr;
}

void AudioSystem::PlaySound(std::string_view name, float volume) {
    const SoundClip* clip = Named(name);
    // An unknown name is logged once with the list of known ones, so a sound asked for every frame
    // can't flood the log.
    if (!clip) {
        if (std::find(m_reportedUnknown.begin(), m_reportedUnknown.end(), name) == m_reportedUnknown.end()) {
            m_reportedUnknown.emplace_back(name);
            std::string known;
            for (const auto& c : m_clips) known += (known.empty() ? "" : ", ") + c.name;
            m_world.Log("no sound named \"" + std::string(name) + "\" (sounds: " + known + ")");
        }
        return;
    }
    const bool audible = !m_paused && !m_muted;
    if (m_world.trace().enabled()) {
        nlohmann::json fields{{"name", name}};
        if (!audible) fields["muted"] = true;
        m_world.trace().Event("sound", std::move(fields));
    }
    // A sound asked for during the pause is dropped, not queued for the moment it ends.
    if (audible) m_backend->Play(*clip, volume);
}

void AudioSystem::SetGlobalPause(bool paused) {
    m_paused = paused;
    // Pause and mute share one output switch, so each setter combines both flags: unpausing while
    // muted keeps the output paused.
    m_backend->SetPaused(paused || m_muted);
}

void AudioSystem::SetMuted(bool muted) {
    m_muted = muted;
    m_backend->SetPaused(m_paused || muted);
}

}  // namespace rb
