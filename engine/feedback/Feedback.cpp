/*
 * Finds the owner, object and world through the list that holds the feedback, so all three are
 * null until a list adopts it.
 */
#include "engine/feedback/Feedback.h"

#include "engine/core/GameObject.h"
#include "engine/feedback/FeedbackList.h"

namespace rb {

Component* Feedback::owner() const {
    return m_list ? m_list->owner() : nullptr;
}

GameObject* Feedback::gameObject() const {
    Component* o = owner();
    return o ? &o->gameObject() : nullptr;
}

World* Feedback::world() const {
    Component* o = owner();
    return o && o->hasWorld() ? &o->world() : nullptr;
}

RoutineId Feedback::StartRoutine(Routine routine) {
    Component* o = owner();
    // The routine is dropped unstarted when there is no world to run it in.
    if (!o || !o->hasWorld()) return 0;
    return o->StartRoutine(std::move(routine));
}

}  // namespace rb
