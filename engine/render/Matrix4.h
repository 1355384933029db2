// 4x4 float matrix, column-major as OpenGL reads it. The engine's world is +X right, +Y up, +Z
// forward; the projection keeps that handedness (no mirror) and maps depth to -1..1.
#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace rb {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

    static Matrix4 Identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;     // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine part only
    Vector3 MultiplyVector(Vector3 v) const;

    static Matrix4 Translate(Vector3 t);
    static Matrix4 Rotate(const Quaternion& q);
    static Matrix4 Scale(Vector3 s);
    static Matrix4 TRS(Vector3 t, const Quaternion& q, Vector3 s);
    // World to camera space for a camera at `position` with `rotation` (camera looks along +Z).
    static Matrix4 View(Vector3 position, const Quaternion& rotation);
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    // Pixels (origin bottom-left) to clip space.
    static Matrix4 Ortho(float left, float right, float bottom, float top);
};

}  // namespace rb
