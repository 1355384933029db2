/*
 * Keeps a shown value and a target: UpdateBar sets the target, Update steps the shown value
 * towards it, and Show writes it out.
 */
#include "engine/feedback/ProgressBar.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace rb {

void ProgressBar::UpdateBar(float value) {
    if (!std::isfinite(value)) value = 0;  // an unbounded fraction must not poison the bar
    m_target = Mathf::Clamp01(value);
    // The jump leaves value and target equal, so Update has no step to take.
    if (speed <= 0) {
        m_value = m_target;
        Show();
    }
}

void ProgressBar::Update() {
    // At speed 2 and a 0.1 s frame the step is 0.2, so 0 to 1 takes about five frames.
    if (m_value != m_target)
        m_value = Mathf::MoveTowards(m_value, m_target, speed * world().time().deltaTime());
    Show();
}

void ProgressBar::Show() {
    if (Image* img = fillImage.Get()) img->SetFillAmount(m_value);
    if (GameObject* t = fillTransform.Get()) {
        Vector3 s = t->transform().localScale();
        s.x = m_value;
        t->transform().SetLocalScale(s);
    }
}

}  // namespace rb
