/*
 * Builds and applies the transforms that carry points from an object's space to the camera and the
 * screen. Vectors count as columns, so in a * b the right-hand matrix acts first. The builders
 * start from the identity that a default Matrix4 holds and write the entries that differ; TRS and
 * View take their rotation part from Rotate.
 */
#include "engine/render/Matrix4.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace rb {

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w of zero has no finite projected point, so the undivided coordinates come back instead.
    return w != 0 ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4 Matrix4::Translate(Vector3 t) {
    Matrix4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::Rotate(const Quaternion& q) {
    Matrix4 r;
    // A matrix sends each axis to its own column, so the rotated axes are the columns.
    const Vector3 cx = q * Vector3::Right(), cy = q * Vector3::Up(), cz = q * Vector3::Forward();
    r.at(0, 0) = cx.x, r.at(1, 0) = cx.y, r.at(2, 0) = cx.z;
    r.at(0, 1) = cy.x, r.at(1, 1) = cy.y, r.at(2, 1) = cy.z;
    r.at(0, 2) = cz.x, r.at(1, 2) = cz.y, r.at(2, 2) = cz.z;
    return r;
}

Matrix4 Matrix4::Scale(Vector3 s) {
    Matrix4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Matrix4 Matrix4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
    Matrix4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns equals multiplying by Scale on the right, so the result is Translate
        // * Rotate * Scale without the two products.
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::View(Vector3 position, const Quaternion& rotation) {
    // The inverse of the camera's rigid pose: transposed rotation, then the moved origin.
    const Matrix4 rot = Rotate(rotation);
    Matrix4 r;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) r.at(row, c) = rot.at(c, row);
    // Negated, this sends the camera's position to the origin: an unrotated camera at (0, 5, -10)
    // gets the translation (0, -5, 10).
    const Vector3 t = r.MultiplyVector(position);
    r.at(0, 3) = -t.x;
    r.at(1, 3) = -t.y;
    r.at(2, 3) = -t.z;
    return r;
}

Matrix4 Matrix4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    const float t = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4 r;
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    // Camera space looks along +z: depth grows with z, w = z.
    r.at(2, 2) = (f + n) / (f - n);
    // Before the divide by w = z, the sum is -n at z = n and f at z = f, so the clip planes land
    // on -1 and 1. f and n must differ.
    r.at(2, 3) = -2.0f * f * n / (f - n);
    r.at(3, 2) = 1.0f;
    // Clears the identity's 1, which would make w = z + 1.
    r.at(3, 3) = 0.0f;
    return r;
}

Matrix4 Matrix4::Ortho(float l, float rgt, float b, float t) {
    Matrix4 r;
    r.at(0, 0) = 2.0f / (rgt - l);
    r.at(1, 1) = 2.0f / (t - b);
    r.at(2, 2) = -1.0f;
    // With l = 0 and rgt = 540, x = 0 maps to -1 and x = 540 to 1.
    r.at(0, 3) = -(rgt + l) / (rgt - l);
    r.at(1, 3) = -(t + b) / (t - b);
    return r;
}

}  // namespace rb
