/*
 * Keeps one process-wide list of enabled cameras and converts between screen pixels and world
 * points. Enabling lists a camera, disabling or destroying removes it, and main() searches the
 * list for one world. The conversions share the pixel size, the aspect and the vertical field of
 * view, and the ray is built from two converted points.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/World.h"

namespace rb {
namespace {
// Live cameras, in the order they were enabled: the main camera lookup runs every frame and must
// not walk the scene. Weak handles, so a camera that goes without OnDisable (its world torn
// down) reads as absent instead of dangling.
std::vector<Ref<Camera>>& LiveCameras() {
    static std::vector<Ref<Camera>> cams;
    return cams;
}
void Forget(Camera* c) {
    auto& v = LiveCameras();
    v.erase(std::remove_if(v.begin(), v.end(), [c](const Ref<Camera>& r) { return !r || r.Get() == c; }),
            v.end());
}
}  // namespace

void Camera::OnEnable() {
    // Forgetting first keeps a camera from being listed twice.
    Forget(this);
    LiveCameras().push_back(this);
}
void Camera::OnDisable() {
    Forget(this);
}
void Camera::OnDestroy() {
    Forget(this);
}

Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (const Ref<Camera>& ref : LiveCameras()) {
        Camera* c = ref.Get();
        // The list spans worlds, so cameras of another world are skipped.
        if (!c || !c->hasWorld() || &c->world() != &world || c->gameObject().isDestroying()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Vector2 Camera::pixelSize() const {
    const Vector2 s = hasWorld() ? world().input().screenSize() : Vector2{540, 960};
    // At least 1 pixel each way, so dividing by the size cannot divide by zero.
    return {std::max(1.0f, s.x), std::max(1.0f, s.y)};
}

float Camera::aspect() const {
    const Vector2 s = pixelSize();
    return s.x / s.y;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 s = pixelSize();
    const float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Pixels become -1..1: on a screen 540 wide, x = 405 gives 405 / 540 * 2 - 1 = 0.5.
    const float nx = screen.x / s.x * 2.0f - 1.0f, ny = screen.y / s.y * 2.0f - 1.0f;
    const Transform& t = transform();
    const Vector3 local{nx * tanHalf * aspect() * screen.z, ny * tanHalf * screen.z, screen.z};
    return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    const Vector2 s = pixelSize();
    const Transform& t = transform();
    const Vector3 local = t.rotation().Inverse() * (p - t.position());
    const float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // A point in the camera's own plane has no projection, so the screen centre with z 0 stands in
    // for it.
    if (std::fabs(local.z) < 1e-6f) return {s.x * 0.5f, s.y * 0.5f, 0};
    const float nx = local.x / (local.z * tanHalf * aspect()), ny = local.y / (local.z * tanHalf);
    return {(nx + 1.0f) * 0.5f * s.x, (ny + 1.0f) * 0.5f * s.y, local.z};
}

void Camera::ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const {
    origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // Two points one unit of depth apart under the same pixel give the direction.
    direction = (ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.0f}) - origin).Normalized();
}

}  // namespace rb
