// Sound in the browser through its audio interface: each clip is handed over once as a buffer,
// and a play starts a new buffer source at its volume. Browsers let audio start only after a
// touch or click; the page resumes the audio context on the first one, and sounds asked for
// before then are dropped rather than queued.
#pragma once

#include <string>

#include "engine/audio/AudioBackend.h"

namespace rb {

class WebAudioBackend final : public AudioBackend {
  public:
    // False when the browser has no audio interface.
    bool Open(std::string& error);
    const char* name() const override { return "web"; }
    void Play(const SoundClip& clip, float volume) override;
    void SetPaused(bool paused) override;
    void StopAll() override;
    int playingCount() const override;
};

}  // namespace rb
