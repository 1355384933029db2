/*
 * Turns the player's world z into the fill of a bar between two markers. Start stores the markers'
 * z in min and max once, so moving a marker later changes nothing; Update then refreshes current
 * and the image each frame.
 */
#include "game/ui/progressBar.h"

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"

namespace game {

void progressBar::Start() {
    if (rb::GameObject* s = StartPointTransform.Get()) {
        min = s->transform().position().z;
        if (auto* r = s->GetComponent<rb::MeshRenderer>()) r->SetEnabled(false);
    }
    if (rb::GameObject* e = EndPointTransform.Get()) {
        max = e->transform().position().z;
        if (auto* r = e->GetComponent<rb::MeshRenderer>()) r->SetEnabled(false);
    }
}

void progressBar::Update() {
    // Without a player the last z is kept, so the bar holds its fill.
    if (rb::GameObject* p = PlayerTransform.Get()) current = p->transform().position().z;
    getCurrentFill();
}

// With min 0 and max 200, a current of 50 gives 0.25 and 250 gives 1.25.
void progressBar::getCurrentFill() {
    // Markers at the same z give no fraction: the bar stays empty.
    const float fraction = max != min ? (current - min) / (max - min) : 0.0f;
    if (rb::Image* m = mask.Get()) m->SetFillAmount(fraction);
    if (rb::Image* f = fill.Get()) f->SetColor(color);
}

}  // namespace game
