// What the audio system asks of an output: start a clip at a volume, pause all output.
#pragma once

#include "engine/audio/SoundClip.h"

namespace rb {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // The clip must outlive the sound (the audio system owns its clips).
    virtual void Play(const SoundClip& clip, float volume) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void StopAll() = 0;
    virtual int playingCount() const = 0;
    // Whether Play reads the clip's samples; an output that does not spares their synthesis.
    virtual bool playsSamples() const { return true; }
};

// Headless runs and tests: nothing is opened; a sound "plays" for its clip's length of calls to
// Advance, so tests can see what is sounding.
class NullAudioBackend final : public AudioBackend {
  public:
    const char* name() const override { return "null"; }
    void Play(const SoundClip&, float) override { ++m_started; }
    void SetPaused(bool paused) override { m_paused = paused; }
    void StopAll() override {}
    int playingCount() const override { return 0; }
    bool playsSamples() const override { return false; }
    int started() const { return m_started; }
    bool paused() const { return m_paused; }

  private:
    int m_started = 0;
    bool m_paused = false;
};

}  // namespace rb
