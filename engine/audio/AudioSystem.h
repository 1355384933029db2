// The game's sound: named clips played at a volume, a global pause (the settings switch) and a
// mute. Every request is traced as `sound` {name}; one that cannot be heard (paused, muted)
// carries "muted": true.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

namespace rb {

class AudioSystem final : public WorldSystem {
  public:
    AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    void PlaySound(std::string_view name, float volume = 1.0f);
    void SetGlobalPause(bool paused);
    bool globalPause() const { return m_paused; }
    void SetMuted(bool muted);
    bool muted() const { return m_muted; }

    // The clips with their samples (synthesised on first use when the output plays none).
    const SoundClip* FindClip(std::string_view name) const;
    const std::vector<SoundClip>& clips() const;
    AudioBackend& backend() { return *m_backend; }

  private:
    World& m_world;
    std::unique_ptr<AudioBackend> m_backend;
    const SoundClip* Named(std::string_view name) const;
    mutable std::vector<SoundClip> m_clips;
    mutable bool m_withSamples = false;
    std::vector<std::string> m_reportedUnknown;
    bool m_paused = false;
    bool m_muted = false;
};

}  // namespace rb
