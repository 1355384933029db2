/*
 * Maps a stored command value onto the matching Tween call, so components and content can pick a
 * command as data.
 */
#include "engine/tween/TweenCommand.h"

#include "engine/tween/Tween.h"

namespace rb {

bool SendTweenCommand(Tween& tween, TweenCommand command) {
    // True means only that the value was one of the nine: a handle whose tween is dead ignores the
    // call and true is still returned.
    switch (command) {
        case TweenCommand::Play:
            tween.Play();
            return true;
        case TweenCommand::PlayBackwards:
            tween.PlayBackwards();
            return true;
        case TweenCommand::PlayForward:
            tween.PlayForward();
            return true;
        case TweenCommand::Pause:
            tween.Pause();
            return true;
        case TweenCommand::TogglePause:
            tween.TogglePause();
            return true;
        case TweenCommand::Rewind:
            tween.Rewind();
            return true;
        case TweenCommand::Restart:
            tween.Restart();
            return true;
        case TweenCommand::Complete:
            tween.Complete();
            return true;
        case TweenCommand::Kill:
            tween.Kill();
            return true;
    }
    return false;  // a stored value outside the nine
}

}  // namespace rb
