// The base of every feedback: one item of a feedback list, with its active flag and initial
// delay. The list calls the play entry once the delay has passed; the feedback reaches its world
// and its list's owner (the component that holds the list) through the base.
//
// Game feedbacks derive from this class and are registered in Registries::feedbacks; in content
// they are authored inside a list as {"type": "Name", "active": true, "initialDelay": 0, ...}.
#pragma once

#include <string>

#include "engine/content/FieldCodec.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"

namespace rb {

class FeedbackList;
class GameObject;
class Transform;
class World;

class Feedback : public Object {
  public:
    Feedback() = default;
    ~Feedback() override = default;

    bool active = true;
    float initialDelay = 0;  // seconds of game time between the list's play and this item's
    std::string label;       // optional name, for references to this item and for tools

    virtual const char* TypeName() const { return "Feedback"; }

    // The play entry: `position` is where the list was played (its owner's position for a plain
    // play), `intensity` the list's intensity.
    virtual void PlayFeedback(Vector3 position, float intensity) = 0;

    bool isActive() const { return active; }
    FeedbackList* list() const { return m_list; }
    Component* owner() const;        // the component that holds the list; null while unbound
    GameObject* gameObject() const;  // the owner's object
    World* world() const;
    bool reversed() const { return m_reversed; }  // the list was played with force-reverse

  protected:
    // Starts a routine owned by the list's owner (it ends with the owner's object); 0 unbound.
    RoutineId StartRoutine(Routine routine);

  private:
    friend class FeedbackList;
    FeedbackList* m_list = nullptr;
    bool m_reversed = false;
};

}  // namespace rb
