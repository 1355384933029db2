// The nine tween commands of a component that owns one tween (a tween animation, a tween path):
// play, play backwards, play forward, pause, toggle pause, rewind, restart, complete, kill.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCommand.h"

namespace rb {

class TweenPlayer : public Component {
  public:
    // The nine commands (bindable).
    void Play() { Send(TweenCommand::Play); }
    void PlayBackwards() { Send(TweenCommand::PlayBackwards); }
    void PlayForward() { Send(TweenCommand::PlayForward); }
    void Pause() { Send(TweenCommand::Pause); }
    void TogglePause() { Send(TweenCommand::TogglePause); }
    void Rewind() { Send(TweenCommand::Rewind); }
    void Restart() { Send(TweenCommand::Restart); }
    void Complete() { Send(TweenCommand::Complete); }
    void Kill() { Send(TweenCommand::Kill); }
    // False for a value outside the nine, or when the tween cannot be built.
    bool Send(TweenCommand command) {
        if (!Ensure()) return false;
        const bool sent = SendTweenCommand(m_tween, command);
        if (sent && command == TweenCommand::Kill) m_killed = true;
        return sent;
    }

    Tween tween() const { return m_tween; }
    bool isKilled() const { return m_killed; }

  protected:
    virtual bool Ensure() = 0;  // builds the tween on first need

    Tween m_tween;
    bool m_killed = false;
};

}  // namespace rb
