// The interface each frame, at the render point: lays out every canvas for the screen size,
// routes the pointer (press and release over a button clicks it; a tap on an input field focuses
// it), clicks buttons tapped by name, hands typed text to the focused field, rebuilds dirty
// graphics and gathers the canvases' triangles in screen pixels for the renderer. A press that
// begins on a control is claimed for the interface before the frame's components run.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/ColorVertex.h"
#include "engine/core/ComponentList.h"
#include "engine/core/World.h"
#include "engine/ui/RectLayout.h"

namespace rb {

class Button;
class Canvas;
class Graphic;
class InputField;

class UiSystem final : public WorldSystem {
  public:
    // A press that begins on a button or an input field is the interface's (Input::ClaimPress).
    void PointerPressed(World& world) override;
    void Render(World& world) override;
    void ComponentEnabled(Component& c) override;
    void ComponentDisabled(Component& c) override;
    void ComponentAdopted(Component& c) override;
    void ComponentReleased(Component& c) override;

    // Typed text for the focused input field (the window sends it; tests call it).
    void SubmitText(std::string_view typed);
    // Appends the interface's triangles (pixels, origin bottom-left) for the last laid-out frame.
    void AppendTriangles(std::vector<ColorVertex>& out) const;
    // How many triangles AppendTriangles would give, without building them.
    int TriangleCount() const;
    // The topmost button or input field with a raycast graphic under the screen point.
    Component* HitTest(Vector2 screenPixels) const;
    bool pointerOverUi() const { return m_pointerOverUi; }
    // Whether each frame rebuilds the meshes of the graphics laid out (off when nothing draws
    // them; a graphic still builds its mesh when it is read).
    void SetBuildMeshes(bool build) { m_buildMeshes = build; }
    InputField* focused() const;

  private:
    struct Node {
        GameObject* object;
        Graphic* graphic;   // may be null
        float scale;        // pixels per canvas unit
        Affine2 toCanvas;   // the element's own space to canvas units, as drawn
        float alpha;        // the canvas groups' alpha above it
        bool interactable;  // no canvas group above it locks it
    };
    void LayoutTree(Transform& t, const Rect& parentRect, const Affine2& parentToCanvas, float scale,
                    float alpha, bool interactable);
    // Lays out every live canvas for the screen size into m_nodes.
    void Layout(World& world);
    void HandlePointer(World& world);
    void HandleTaps(World& world);

    std::vector<Node> m_nodes;                            // draw order, rebuilt each frame (capacity kept)
    ComponentList<Canvas> m_liveCanvases;                 // world order
    std::vector<Canvas*> m_canvases;                      // this frame's, in drawing order
    std::size_t m_worldCanvases = 0, m_worldLayouts = 0;  // in the world, live or not: room is kept
    std::string m_typed;
    Ref<Button> m_pressed;
    Ref<InputField> m_focused;
    bool m_pointerOverUi = false;
    bool m_buildMeshes = true;
};

}  // namespace rb
