/*
 * Turns the world into one frame for a graphics backend. Component callbacks keep a list of what
 * can be drawn; rendering walks it and gathers mesh draws and loose triangles into reused buffers,
 * or only triangle counts when the backend wants no geometry. The order matters: camera, view
 * planes and fog limit are set first because culling and the camera-facing quads read them, and
 * gathering runs before the backend begins its frame because it fills in the light. The frame
 * setup outlives the frame, so a value that is not written again keeps its last one.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshStretch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"

namespace rb {
namespace {

ColorVertex Vtx(Vector3 p, Color c, Vector2 uv) {
    const Color32 b = c.ToColor32();
    return {p, b.r, b.g, b.b, b.a, uv};
}

void Quad(std::vector<ColorVertex>& out, const ColorVertex& tl, const ColorVertex& tr, const ColorVertex& br,
          const ColorVertex& bl) {
    // Two triangles that share the diagonal from tl to br, written out in full because the backend
    // takes three vertices per triangle and no indices.
    out.push_back(tl);
    out.push_back(tr);
    out.push_back(br);
    out.push_back(br);
    out.push_back(bl);
    out.push_back(tl);
}

// The stretch of the nearest MeshStretch in self or parents, as a world-space matrix about its
// object's position along its up axis.
bool StretchMatrix(const GameObject& o, Matrix4& out) {
    const MeshStretch* s = o.GetComponentInParent<MeshStretch>();
    if (!s || !s->enabled() || s->amount == 0) return false;
    const float k = s->axialScale();
    // Both side axes shrink by the root, so k * side * side stays 1: an amount of 0.44 gives k =
    // 1.44 and side = 0.833, an amount of -0.75 gives 0.25 and 2.
    const float side = 1.0f / std::sqrt(k);
    const Transform& t = s->transform();
    const Matrix4 r = Matrix4::Rotate(t.rotation());
    // A rotation's transpose is its inverse, so rt turns world axes back into the stretching
    // object's own.
    Matrix4 rt;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) rt.at(row, c) = r.at(c, row);
    // Read from the right: move the pivot to the origin, undo the rotation, scale along the
    // object's own axes, then rotate and move back. Without the two translations the mesh would
    // also slide away from or towards the world's origin.
    out = Matrix4::Translate(t.position()) * r * Matrix4::Scale({side, k, side}) * rt *
          Matrix4::Translate(-t.position());
    return true;
}

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, std::unique_ptr<Window> window)
    : m_window(std::move(window)), m_backend(std::move(backend)) {}

Renderer::~Renderer() {
    m_backend.reset();  // its GL objects go before the window's context
    m_window.reset();
}

void Renderer::AddParticles(const ParticleSystem& ps, Vector3 right, Vector3 up) {
    // The white spot of the same atlas colours the streaks, so discs and streaks can share one
    // triangle list.
    const Rect disc = Font::Default().discUv();
    const Vector2 white = Font::Default().whiteUv();
    const Particle* p = ps.particles();
    for (int i = 0; i < ps.particleCount(); ++i) {
        const Particle& q = p[i];
        const float t = std::clamp(q.age / q.lifetime, 0.0f, 1.0f);
        // The half width falls to 40% over a life: a size of 0.25 starts at 0.125 and ends at
        // 0.05.
        const float h = q.size * 0.5f * (1.0f - 0.6f * t);  // shrink as they age
        Color c = q.color * ps.materialColor;
        c.a *= 1.0f - t * t;  // and fade at the end
        if (ps.trails) {
            // The streak is worked out from the present velocity and no past positions are kept: 4
            // units a second over 0.15 s gives a tail 0.6 units long.
            const Vector3 tail = q.position - q.velocity * ps.trailLength;
            const Vector3 dir = q.position - tail;
            // The side is at right angles to both the movement and the view axis, which turns the
            // flat streak towards the camera. A particle at rest or moving straight along that
            // axis has no such direction, so the camera's right stands in.
            Vector3 side = Vector3::Cross(dir, Vector3::Cross(right, up)).Normalized() * (h * 0.6f);
            if (side.SqrMagnitude() == 0) side = right * (h * 0.6f);
            Color tc = ps.trailColor;
            // Taking over the disc's alpha makes the streak fade together with its particle.
            tc.a *= c.a;
            Color tailColor = tc;
            tailColor.a = 0;
            Quad(m_worldTris, Vtx(q.position - side, tc, white), Vtx(q.position + side, tc, white),
                 Vtx(tail + side, tailColor, white), Vtx(tail - side, tailColor, white));
        }
        const Vector3 r = right * h, u = up * h;
        // The corners lie along the camera's right and up, so the disc faces the camera whatever
        // way its object is turned. It is added after its streak, to be blended over it.
        Quad(m_worldTris, Vtx(q.position - r + u, c, {disc.xMin(), disc.yMin()}),
             Vtx(q.position + r + u, c, {disc.xMax(), disc.yMin()}),
             Vtx(q.position + r - u, c, {disc.xMax(), disc.yMax()}),
             Vtx(q.position - r - u, c, {disc.xMin(), disc.yMax()}));
    }
}

void Renderer::AddTrail(const TrailRenderer& trail, Vector3 camPos, float now) {
    const int n = trail.pointCount();
    // One point makes no segment, and the age below is divided by trail.time.
    if (n < 2 || trail.time <= 0) return;
    const Vector2 white = Font::Default().whiteUv();
    auto edge = [&](int i, Vector3& a, Vector3& b, Color& c) {
        const auto& p = trail.point(i);
        // Clamping the neighbours lets the two end points take their direction from the one
        // segment they have.
        const Vector3 next = trail.point(std::min(i + 1, n - 1)).position,
                      prev = trail.point(std::max(i - 1, 0)).position;
        // f is the point's age as a share of the trail's time, and takes width and alpha down
        // together: 0.25 s into a time of 0.5 s leaves half of each.
        const float f = std::clamp((now - p.time) / trail.time, 0.0f, 1.0f);
        Vector3 side =
            Vector3::Cross(next - prev, camPos - p.position).Normalized() * (trail.width * 0.5f * (1.0f - f));
        a = p.position - side;
        b = p.position + side;
        c = trail.color;
        c.a *= 1.0f - f;
    };
    Vector3 a0, b0, a1, b1;
    Color c0, c1;
    edge(0, a0, b0, c0);
    for (int i = 1; i < n; ++i) {
        edge(i, a1, b1, c1);
        Quad(m_worldTris, Vtx(a0, c0, white), Vtx(b0, c0, white), Vtx(b1, c1, white), Vtx(a1, c1, white));
        // The next quad starts on the very corners this one ended on, so the ribbon bends without
        // gaps.
        a0 = a1, b0 = b1, c0 = c1;
    }
}

void Renderer::AddWorldText(const WorldText& text, Vector3 right, Vector3 up) {
    if (text.text.empty()) return;
    const Font& font = Font::Default();
    TextLayoutSettings s;
    s.fontSize = 1.0f;  // one line is one unit; the text's size scales it below
    s.alignment = TextAlignment::MiddleCenter;
    // Only the vertical scale counts, so an unevenly scaled object does not distort its letters.
    const float size = text.size * text.transform().lossyScale().y;
    const Vector3 origin = text.transform().position();
    // The shadow first, a little down and right, then the text over it.
    for (int pass = 0; pass < 2; ++pass) {
        const Color c = pass == 0 ? text.outlineColor : text.color;
        // A fully transparent outline colour turns the shadow off and saves its layout.
        if (c.a <= 0) continue;
        m_textMesh.Clear();
        LayoutText(font, text.text, s, Rect{}, c.ToColor32(), m_textMesh);
        const Vector3 shift = pass == 0 ? (right - up) * (0.04f * size) : Vector3{};
        const auto& v = m_textMesh.vertices();
        // The layout gives indexed vertices; walking the indices spells out the three per triangle
        // that the world list holds.
        for (std::uint32_t idx : m_textMesh.indices()) {
            const UIVertex& q = v[idx];
            const Vector3 p = origin + shift + right * (q.position.x * size) + up * (q.position.y * size);
            m_worldTris.push_back({p, q.color.r, q.color.g, q.color.b, q.color.a, q.uv0});
        }
    }
}

namespace {
bool IsDrawn(Component& c) {
    // Keep these types in step with the branches of CollectScene: a type missing here never enters
    // the list and so is never drawn.
    return TypeCast<MeshRenderer>(&c) || TypeCast<ParticleSystem>(&c) || TypeCast<TrailRenderer>(&c) ||
           TypeCast<WorldText>(&c) || TypeCast<DirectionalLight>(&c);
}
}  // namespace

void Renderer::ComponentEnabled(Component& c) {
    if (IsDrawn(c)) m_drawn.Add(c);
}

void Renderer::ComponentDisabled(Component& c) {
    if (IsDrawn(c)) m_drawn.Remove(c);
}

void Renderer::ComponentAdopted(Component& c) {
    // Counts adopted components, enabled or not, so room is asked for ahead of the moment they are
    // enabled.
    if (IsDrawn(c)) m_drawn.Reserve(++m_worldDrawn);
}

void Renderer::ComponentReleased(Component& c) {
    if (IsDrawn(c) && m_worldDrawn > 0) --m_worldDrawn;
}

namespace {

// The radius of the sphere round a built-in mesh, in its own units (MeshLibrary's shapes).
float MeshRadius(MeshPrimitive mesh) {
    switch (mesh) {
        case MeshPrimitive::Box:
            // Half of sqrt(3) is 0.8660; like the cylinder's and the plane's, the value is rounded
            // up so that the sphere does not cut into the mesh.
            return 0.867f;  // half the diagonal of the unit box
        case MeshPrimitive::Sphere:
            return 0.5f;
        case MeshPrimitive::Capsule:
            return 1.0f;
        case MeshPrimitive::Cylinder:
            // 1 wide and 2 tall puts the rim at sqrt(0.25 + 1) = 1.1180 from the centre.
            return 1.119f;
        case MeshPrimitive::Plane:
            return 0.708f;
        case MeshPrimitive::Torus:
            return 0.75f;
    }
    return 1.0f;
}

// The largest factor by which the model matrix stretches a length.
float LargestScale(const Matrix4& m) {
    float best = 0;
    for (int c = 0; c < 3; ++c) {
        const float x = m.at(0, c), y = m.at(1, c), z = m.at(2, c);
        // Squared lengths are compared, so one root at the end is enough: columns of length 1, 3
        // and 2 give 3.
        best = std::max(best, x * x + y * y + z * z);
    }
    return std::sqrt(best);
}

bool SameColour(const Color& a, const Color& b) {
    // Half a step of an 8-bit channel, about 0.002; a smaller difference hardly shows on screen.
    // Alpha is left out of the comparison.
    constexpr float kStep = 0.5f / 255.0f;
    return std::fabs(a.r - b.r) <= kStep && std::fabs(a.g - b.g) <= kStep && std::fabs(a.b - b.b) <= kStep;
}

}  // namespace

bool Renderer::MaySee(Vector3 c, float r) const {
    // The planes face inwards, so a negative value is a distance outside. With r = 0.5 a centre at
    // -0.4 is kept and one at -0.6 is dropped. Near a corner of the view a sphere may pass
    // although it is outside, which only costs a draw.
    for (const auto& p : m_planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    // Zero means no limit. Otherwise the sphere's nearest point decides: with a limit of 90 and r
    // = 0.5, a centre 90.4 away is still drawn and one 91 away is not.
    if (m_hiddenPast > 0 && Vector3::Distance(c, m_setup.cameraPosition) - r > m_hiddenPast) return false;
    return true;
}

void Renderer::CollectScene(World& world) {
    m_meshes.clear();
    m_worldTris.clear();
    const Matrix4& view = m_setup.view;
    // The camera's axes in world space: rows of the view rotation.
    const Vector3 right{view.at(0, 0), view.at(0, 1), view.at(0, 2)};
    const Vector3 up{view.at(1, 0), view.at(1, 1), view.at(1, 2)};
    const float now = static_cast<float>(world.time().time());
    // A backend that draws nothing gets the counts of what would be drawn, not the geometry.
    const bool geometry = m_backend->gathers() == RenderBackend::Gather::Everything;
    bool haveLight = false;
    for (std::size_t i = 0; i < m_drawn.size(); ++i) {
        Component* comp = m_drawn[i];
        const GameObject& o = comp->gameObject();
        // A listed component can still belong to an object that is inactive or being destroyed, so
        // its state is checked again here.
        if (!comp->enabled() || o.isDestroying() || !o.activeInHierarchy()) continue;
        if (auto* mr = TypeCast<MeshRenderer>(comp)) {
            const Transform& t = o.transform();
            Matrix4 model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
            Matrix4 stretch;
            // The stretch is a world-space matrix, so it goes on the left, after the model's own
            // transform. Culling uses the product, as a stretch set on a parent also moves the
            // mesh.
            if (StretchMatrix(o, stretch)) model = stretch * model;
            const Vector3 centre{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
            if (!MaySee(centre, MeshRadius(mr->mesh) * LargestScale(model))) continue;
            m_meshes.push_back({mr->mesh, model, mr->color, mr->lit});
        } else if (auto* ps = TypeCast<ParticleSystem>(comp)) {
            if (geometry)
                AddParticles(*ps, right, up);
            else
                m_countedTriangles += ps->particleCount() * (ps->trails ? 4 : 2);
        } else if (auto* tr = TypeCast<TrailRenderer>(comp)) {
            if (geometry)
                AddTrail(*tr, m_setup.cameraPosition, now);
            else if (tr->pointCount() >= 2 && tr->time > 0)
                m_countedTriangles += (tr->pointCount() - 1) * 2;
        } else if (auto* wt = TypeCast<WorldText>(comp)) {
            if (geometry) AddWorldText(*wt, right, up);
        } else if (auto* light = TypeCast<DirectionalLight>(comp); light && !haveLight) {
            // The first usable light in the list wins and later ones are passed over.
            haveLight = true;
            m_setup.lightDirection = o.transform().forward();
            m_setup.lightColor = light->color * light->intensity;
            m_setup.ambient = light->ambient;
        }
    }
    if (!haveLight) {
        // Written out each time, because the setup would otherwise keep the light of an earlier
        // frame after that light is gone.
        m_setup.lightDirection = Vector3{0.35f, -0.8f, 0.45f}.Normalized();
        m_setup.lightColor = Color::White();
        m_setup.ambient = 0.45f;
    }
}

void Renderer::SetScaleMode(ScaleMode mode, int percent) {
    m_scaleMode = mode;
    m_fixedPercent = std::clamp(percent, 50, 100);
    // Only marks the choice; the next UpdateScale applies it. The range of 50 to 100 is
    // RenderScaler's 0.5 to 1 in percent.
    m_scaleSet = false;
}

void Renderer::UpdateScale(World& world) {
    if (!m_scaleSet) {
        m_scaleSet = true;
        const int percent = m_scaleMode == ScaleMode::Fixed
                                ? m_fixedPercent
                                : std::clamp(world.settings().GetInt(kScaleKey, 100), 50, 100);
        // A fresh scaler also forgets the slow and fast frames seen so far, so the new scale is
        // judged from its own frames.
        m_scaler = RenderScaler(static_cast<float>(percent) / 100.0f);
        m_backend->SetRenderScale(m_scaler.scale());
        return;
    }
    // Real frame time, because slowed or paused game time says nothing about how long drawing
    // takes. Outside Adapt the starting scale stays as it is.
    if (m_scaleMode != ScaleMode::Adapt || !m_scaler.Frame(world.time().unscaledDeltaTime())) return;
    m_backend->SetRenderScale(m_scaler.scale());
    // Saved so that a later start begins at the scale this device settled on. It is rounded, not
    // cut off, since most tenths are not exact in a float.
    world.settings().SetInt(kScaleKey, static_cast<int>(std::lround(m_scaler.scale() * 100.0f)));
}

void Renderer::Render(World& world) {
    if (m_window && !m_window->ConsumePumped()) {
        // Another source drives the input (a script, the autoplay player): the window's events
        // are still read, so it can be moved, resized and closed, but they play no part.
        m_window->PumpEvents();
        m_window->ClearFrameEvents();
        m_window->ConsumePumped();
    }
    if (m_window) {
        if (m_window->contextLost()) return;  // nothing can be drawn until the context is back
        if (m_window->ConsumeContextRestored()) {
            std::string error;
            if (m_backend->RestoreContext(error))
                world.Log("the drawing context was lost and is restored");
            else
                world.Log("the drawing context could not be restored: " + error);
        }
    }
    UpdateScale(world);
    const Vector2 vp = m_backend->viewportSize();
    world.input().SetScreenSize(vp);
    m_setup.width = static_cast<int>(vp.x);
    m_setup.height = static_cast<int>(vp.y);
    const RenderBackend::Gather gather = m_backend->gathers();
    // Screen size and scale are already up to date here; the camera and the scene are not read,
    // but the backend still sees a frame begin and end.
    if (gather == RenderBackend::Gather::Nothing) {
        m_backend->BeginFrame(m_setup);
        m_backend->EndFrame();
        return;
    }
    // The view used when the world has no main camera; clear colour and fog then stay as the setup
    // last had them.
    Vector3 camPos{0, 5, -10};
    Quaternion camRot = Quaternion::Euler(20, 0, 0);
    float fov = 60, nearClip = 0.3f, farClip = 300;
    if (Camera* cam = Camera::main(world)) {
        camPos = cam->transform().position();
        camRot = cam->transform().rotation();
        fov = cam->fieldOfView;
        nearClip = cam->nearClipPlane;
        farClip = cam->farClipPlane;
        m_setup.clearColor = cam->backgroundColor;
        m_setup.fog = cam->fog;
        m_setup.fogColor = cam->fogColor;
        m_setup.fogStart = cam->fogStart;
        m_setup.fogEnd = cam->fogEnd;
    }
    m_setup.cameraPosition = camPos;
    m_setup.view = Matrix4::View(camPos, camRot);
    // The floor of 1 keeps the aspect finite when the window has no height.
    m_setup.projection = Matrix4::Perspective(fov, vp.x / std::max(1.0f, vp.y), nearClip, farClip);
    // The view's planes from the combined matrix (each row sum or difference with the last row);
    // normalised, so a plane's value at a point is its distance.
    const Matrix4 clip = m_setup.projection * m_setup.view;
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        float* p = m_planes[i];
        // A point is in view while -w <= x <= w, which is w + x >= 0 and w - x >= 0; y and z work
        // the same way. So i = 0 and 1 give left and right, 2 and 3 bottom and top, 4 and 5 near
        // and far.
        for (int c = 0; c < 4; ++c) p[c] = clip.at(3, c) + sign * clip.at(row, c);
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len > 0)
            for (int c = 0; c < 4; ++c) p[c] /= len;
    }
    // Past the fog's end a mesh is the fog colour alone; where that is the clear colour too, it
    // cannot be told from the sky.
    m_hiddenPast = m_setup.fog && m_setup.fogEnd > 0 && SameColour(m_setup.fogColor, m_setup.clearColor)
                       ? m_setup.fogEnd
                       : 0;
    // CollectScene only adds to this count, so it has to be zeroed before the call.
    m_countedTriangles = 0;
    CollectScene(world);
    m_screenTris.clear();
    const bool geometry = gather == RenderBackend::Gather::Everything;
    if (m_ui && geometry) m_ui->AppendTriangles(m_screenTris);

    m_backend->BeginFrame(m_setup);
    m_backend->DrawMeshes(m_meshes);
    if (geometry) {
        // World triangles follow the meshes, whose depth they are tested against, and the
        // interface comes last so that it lies over everything.
        m_backend->DrawTriangles(m_worldTris, true);
        m_backend->DrawTriangles(m_screenTris, false);
    } else {
        m_backend->CountTriangles(m_countedTriangles, m_ui ? m_ui->TriangleCount() : 0);
    }
    m_backend->EndFrame();
}

}  // namespace rb
