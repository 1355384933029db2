/*
 * Turns the live canvases into a flat list of nodes in draw order, then uses that one list for
 * pointer hits, mesh rebuilds and triangle output. Layout refills the list by walking down from
 * each canvas, handing rectangle, transform, alpha and lock state from parent to child. Render
 * lays out first because pointer routing reads the nodes, then handles the pointer, named taps and
 * typed text, and rebuilds meshes last so that they show the results. The nodes hold plain
 * pointers to objects and graphics, so they must not be read once those are gone.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Capacity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace rb {

void UiSystem::ComponentEnabled(Component& c) {
    m_liveCanvases.Add(c);
}

void UiSystem::ComponentDisabled(Component& c) {
    m_liveCanvases.Remove(c);
}

void UiSystem::ComponentAdopted(Component& c) {
    if (TypeCast<Canvas>(&c)) {
        // Counts canvases whether live or not, so that enabling one or collecting them in Layout
        // finds the room already there.
        m_liveCanvases.Reserve(++m_worldCanvases);
        ReserveAtLeast(m_canvases, m_worldCanvases);
    }
    // An interface element is laid out as one node (its rectangle; a canvas is one too).
    if (TypeCast<RectLayout>(&c)) ReserveAtLeast(m_nodes, ++m_worldLayouts);
}

void UiSystem::ComponentReleased(Component& c) {
    // The counts are unsigned: the check against zero keeps an unmatched release from wrapping
    // them to a huge value.
    if (TypeCast<Canvas>(&c) && m_worldCanvases > 0) --m_worldCanvases;
    if (TypeCast<RectLayout>(&c) && m_worldLayouts > 0) --m_worldLayouts;
}

InputField* UiSystem::focused() const {
    return m_focused.Get();
}

void UiSystem::SubmitText(std::string_view typed) {
    // Pieces sent between two frames join up in order and wait for the next Render.
    m_typed.append(typed);
}

// Adds the object's node before those of its children, so parents are drawn under their children
// and later siblings over earlier ones. Alpha and the lock are passed by value, so a group affects
// its own branch and not its siblings.
void UiSystem::LayoutTree(Transform& t, const Rect& parentRect, const Affine2& parentToCanvas, float scale,
                          float alpha, bool interactable) {
    GameObject& o = t.gameObject();
    // Returning here drops the whole branch, children included.
    if (!o.activeSelf() || o.isDestroying()) return;
    if (o.GetComponent<Canvas>()) return;  // a nested canvas is a root of its own
    if (const auto* group = o.GetComponent<CanvasGroup>(); group && group->enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25. The clamp keeps a group set above 1
        // from brightening a faded parent.
        alpha *= Mathf::Clamp01(group->alpha);
        interactable = interactable && group->interactable;
    }
    // Without a RectLayout the object hands its parent's rectangle and map on unchanged, so its
    // children are placed as if they sat directly in that parent.
    Rect rect = parentRect;
    Affine2 toCanvas = parentToCanvas;
    if (RectLayout* rl = o.GetComponent<RectLayout>()) {
        rl->Layout(parentRect, parentToCanvas);
        rect = rl->rect();
        toCanvas = rl->toCanvas();
        if (const Button* b = o.GetComponent<Button>(); b && b->m_pressed && b->pressedScale != 1.0f) {
            const Affine2 press{b->pressedScale, 0, 0, b->pressedScale, 0, 0};
            // Multiplied on the right, the press scale acts in the button's own space, about its
            // pivot: at 0.9, a point 50 units from the pivot is drawn at 45. The children get this
            // map too, so a label shrinks with its button.
            toCanvas = toCanvas * press;
        }
    }
    Graphic* g = o.GetComponent<Graphic>();
    m_nodes.push_back({&o, g, scale, toCanvas, alpha, interactable});
    for (Transform* child : t.children()) LayoutTree(*child, rect, toCanvas, scale, alpha, interactable);
}

Component* UiSystem::HitTest(Vector2 screen) const {
    // Backwards through the draw order, so the first match is the one drawn on top.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
        const Graphic* g = it->graphic;
        if (!g || !g->raycastTarget || !g->enabled() || !it->interactable) continue;
        // Pixels to canvas units: at a scale of 2, pixel 300 is unit 150.
        const Vector2 p{screen.x / it->scale, screen.y / it->scale};
        Affine2 inv;
        // An element scaled to nothing has no inverse map and cannot be hit.
        if (!it->toCanvas.Invert(inv) || !g->rect().Contains(inv.Apply(p))) continue;
        // A label inside a button hits the button.
        for (Transform* t = &it->object->transform(); t; t = t->parent()) {
            GameObject& o = t->gameObject();
            // A disabled button is passed over and the climb goes on. One that is enabled but not
            // interactable is still returned, so it blocks what lies beneath, though HandlePointer
            // will not press it.
            if (auto* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
            if (auto* f = o.GetComponent<InputField>(); f && f->isActiveAndEnabled()) return f;
            if (o.GetComponent<Canvas>()) break;
        }
        return const_cast<Graphic*>(g);  // a plain graphic blocks what lies under it
    }
    return nullptr;
}

void UiSystem::HandlePointer(World& world) {
    const Input& in = world.input();
    const Vector2 pos = in.pointerPosition();
    Component* hit = m_nodes.empty() ? nullptr : HitTest(pos);
    m_pointerOverUi = hit != nullptr;
    if (in.GetPointerDown()) {
        // Null unless the press landed on an input field, so a press anywhere else ends the
        // current entry.
        auto* field = TypeCast<InputField>(hit);
        if (InputField* f = m_focused.Get(); f && f != field) f->DeactivateInputField();
        m_focused = field;
        if (field) field->ActivateInputField();
        if (auto* b = TypeCast<Button>(hit); b && b->interactable) {
            b->m_pressed = true;
            m_pressed = b;
        }
    }
    // Runs on every frame without a held pointer, so a pressed button cannot stay stuck. It
    // follows the press block so that a press and release reported in the same frame still click.
    if (!in.GetPointerHeld()) {
        if (Button* b = m_pressed.Get()) {
            b->m_pressed = false;
            // A release over the button that was pressed clicks it; sliding off cancels.
            if (in.GetPointerUp() && hit == b) b->Click();
        }
        m_pressed = nullptr;
    }
}

// A tap reaches every active, unlocked object of that name, not just the first one found.
void UiSystem::HandleTaps(World& world) {
    for (const std::string& name : world.input().taps()) {
        bool found = false, locked = false;
        for (const auto& o : world.objects()) {
            if (o->isDestroying() || o->name != name || !o->activeInHierarchy()) continue;
            if (!CanvasGroup::InteractableOf(*o)) {
                locked = true;  // a locked (fading) screen takes no taps
                continue;
            }
            if (auto* b = o->GetComponent<Button>(); b && b->enabled()) {
                found = true;
                b->Click();
            } else if (auto* f = o->GetComponent<InputField>(); f && f->enabled()) {
                found = true;
                if (InputField* old = m_focused.Get(); old && old != f) old->DeactivateInputField();
                m_focused = f;
                f->ActivateInputField();
            }
        }
        // A lock is reported only if no other object of the same name took the tap.
        if (!found)
            world.Log("tap \"" + name + "\": " +
                      (locked ? "its screen takes no taps now (a canvas group locks it)"
                              : "no active button or input field has that name"));
    }
}

void UiSystem::PointerPressed(World& world) {
    // The layout as the player saw it: the last frame's, laid out again, since objects may have
    // gone since it was drawn.
    Layout(world);
    Component* hit = HitTest(world.input().pointerPosition());
    // A plain graphic blocks the pointer but does not claim the press.
    if (TypeCast<Button>(hit) || TypeCast<InputField>(hit)) world.input().ClaimPress();
}

void UiSystem::Layout(World& world) {
    const Vector2 screen = world.input().screenSize();
    m_nodes.clear();
    m_canvases.clear();
    for (std::size_t i = 0; i < m_liveCanvases.size(); ++i) {
        Canvas* c = m_liveCanvases[i];
        const GameObject& o = c->gameObject();
        // The first canvas of an object stands for it, as GetComponent would find it.
        if (o.isDestroying() || !o.activeInHierarchy() || o.GetComponent<Canvas>() != c) continue;
        if (c->enabled()) m_canvases.push_back(c);
    }
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer (a handful of canvases).
    for (std::size_t i = 1; i < m_canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && m_canvases[j - 1]->sortingOrder > m_canvases[j]->sortingOrder; --j)
            std::swap(m_canvases[j - 1], m_canvases[j]);
    for (Canvas* c : m_canvases) {
        const float scale = c->ScaleFactor(screen);
        const Vector2 size = c->CanvasSize(screen);
        const Rect root{0, 0, size.x, size.y};
        // Starts at the children because LayoutTree returns at once on an object that has a
        // canvas.
        for (Transform* child : c->transform().children())
            LayoutTree(*child, root, Affine2{}, scale, 1.0f, true);
    }
}

void UiSystem::Render(World& world) {
    Layout(world);
    HandlePointer(world);
    HandleTaps(world);
    if (!m_typed.empty()) {
        if (InputField* f = m_focused.Get(); f && f->isActiveAndEnabled()) f->TypeText(m_typed);
        // Cleared even when no field took it, so stray typing does not turn up in a field focused
        // later.
        m_typed.clear();
    }
    // A field can end its own entry, as on Enter, so the reference is dropped here to match.
    if (InputField* f = m_focused.Get(); f && !f->isFocused()) m_focused = nullptr;
    if (!m_buildMeshes) return;
    for (const Node& n : m_nodes)
        if (n.graphic && n.graphic->enabled()) n.graphic->Rebuild();
}

int UiSystem::TriangleCount() const {
    const InputField* focused = m_focused.Get();
    const Text* caretText = focused && focused->caretVisible() ? focused->textComponent.Get() : nullptr;
    int count = 0;
    for (const Node& n : m_nodes) {
        if (!n.graphic || !n.graphic->enabled()) continue;
        // Reading through mesh() rebuilds a stale graphic, so the count holds even when Render
        // skips the rebuilds.
        count += static_cast<int>(n.graphic->mesh().indices().size() / 3);
        if (n.graphic == caretText) count += 2;
    }
    return count;
}

void UiSystem::AppendTriangles(std::vector<ColorVertex>& out) const {
    const InputField* focused = m_focused.Get();
    const Text* caretText = focused && focused->caretVisible() ? focused->textComponent.Get() : nullptr;
    for (const Node& n : m_nodes) {
        if (!n.graphic || !n.graphic->enabled() || n.alpha <= 0) continue;
        const VertexList& mesh = n.graphic->mesh();
        const auto& verts = mesh.vertices();
        for (std::uint32_t idx : mesh.indices()) {
            if (idx >= verts.size()) continue;
            const UIVertex& v = verts[idx];
            const Vector2 p = n.toCanvas.Apply({v.position.x, v.position.y});
            // Adding 0.5 rounds to the nearest step: 255 at alpha 0.5 gives 128, not 127.
            const auto a = n.alpha >= 1 ? v.color.a : static_cast<std::uint8_t>(v.color.a * n.alpha + 0.5f);
            out.push_back({{p.x * n.scale, p.y * n.scale, 0}, v.color.r, v.color.g, v.color.b, a, v.uv0});
        }
        if (n.graphic == caretText) {
            // The caret: a thin bar where the next character goes, in the label's colour.
            const Vector2 c = caretText->caretPosition();
            // In the label's own units: a height of 36 gives a width of 2.88, while 20 would give
            // 1.6 and is raised to 2.
            const float h = caretText->caretHeight(), w = std::max(2.0f, h * 0.08f);
            // The white texel lets the caret share the font's texture and still show its plain
            // colour.
            const Vector2 uv = Font::Default().whiteUv();
            const Color32 col = caretText->color.ToColor32();
            const Vector2 q[4] = {n.toCanvas.Apply({c.x, c.y + h}), n.toCanvas.Apply({c.x + w, c.y + h}),
                                  n.toCanvas.Apply({c.x + w, c.y}), n.toCanvas.Apply({c.x, c.y})};
            for (int i : {0, 1, 2, 2, 3, 0})
                out.push_back({{q[i].x * n.scale, q[i].y * n.scale, 0}, col.r, col.g, col.b, col.a, uv});
        }
    }
}

}  // namespace rb
