/*
 * Plays clips through the browser's Web Audio interface: the C++ methods are thin calls into
 * JavaScript functions that share one state object on Module. Open creates that state and has to
 * come first, since the other functions do nothing, or report 0, until it exists. Sound runs from
 * a source through its own gain into the shared gain and on to the destination.
 */
#include "engine/audio/WebAudioBackend.h"

#include <emscripten/emscripten.h>

// The JavaScript side keeps one audio context, the clips by name and the sounds playing.
// clang-format off
EM_JS(int, rb_audio_open, (), {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    if (!Module.reboundAudio) {
        const a = { ctx: new Ctx(), clips: {}, playing: new Set(), paused: false };
        a.gain = a.ctx.createGain();
        a.gain.connect(a.ctx.destination);
        // The paused test keeps a tap or key press from waking a context that SetPaused suspended.
        const resume = () => { if (!a.paused && a.ctx.state !== "running") a.ctx.resume(); };
        for (const ev of ["touchstart", "pointerdown", "keydown"])
            window.addEventListener(ev, resume, { capture: true, passive: true });
        Module.reboundAudio = a;
    }
    return 1;
});
EM_JS(void, rb_audio_play, (const char* name, const float* samples, int count, int rate, float volume), {
    const a = Module.reboundAudio;
    if (!a || a.paused || a.ctx.state !== "running") return;
    const key = UTF8ToString(name);
    let buffer = a.clips[key];
    if (!buffer) {
        // Made on the first play of a name; later plays of that name reuse this buffer whatever
        // samples they pass.
        buffer = a.ctx.createBuffer(1, count, rate);
        // HEAPF32 is indexed in floats, so the byte address is divided by 4: address 4096 becomes
        // index 1024. copyToChannel copies, so the clip's samples need not outlive the call.
        buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
        a.clips[key] = buffer;
    }
    const src = a.ctx.createBufferSource();
    src.buffer = buffer;
    const g = a.ctx.createGain();
    g.gain.value = volume;
    src.connect(g);
    g.connect(a.gain);
    a.playing.add(src);
    src.onended = () => a.playing.delete(src);
    src.start();
});
EM_JS(void, rb_audio_pause, (int paused), {
    const a = Module.reboundAudio;
    if (!a) return;
    a.paused = !!paused;
    if (paused) a.ctx.suspend(); else a.ctx.resume();
});
EM_JS(void, rb_audio_stop_all, (), {
    const a = Module.reboundAudio;
    if (!a) return;
    for (const s of a.playing) { try { s.stop(); } catch (e) {} }
    a.playing.clear();
});
EM_JS(int, rb_audio_playing, (), {
    const a = Module.reboundAudio;
    return a ? a.playing.size : 0;
});
// clang-format on

namespace rb {

bool WebAudioBackend::Open(std::string& error) {
    if (rb_audio_open()) return true;
    error = "no audio in this browser";
    return false;
}

void WebAudioBackend::Play(const SoundClip& clip, float volume) {
    if (clip.samples.empty()) return;
    rb_audio_play(clip.name.c_str(), clip.samples.data(), static_cast<int>(clip.samples.size()),
                  clip.sampleRate, volume);
}

void WebAudioBackend::SetPaused(bool paused) {
    rb_audio_pause(paused ? 1 : 0);
}
void WebAudioBackend::StopAll() {
    rb_audio_stop_all();
}
int WebAudioBackend::playingCount() const {
    return rb_audio_playing();
}

}  // namespace rb
