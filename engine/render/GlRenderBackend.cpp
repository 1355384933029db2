#include "engine/render/GlRenderBackend.h"

#include "engine/render/GlApi.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/DriverAllocations.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Window.h"
#include "engine/ui/Font.h"

namespace rb {
namespace {

// Lit meshes: a wrapped diffuse term and a soft sky-to-ground ambient keep shapes readable and
// bright on a small screen; fog fades far geometry into the sky colour.
constexpr const char* kMeshVs = REBOUND_GLSL_VERSION R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
// One mesh renderer an instance: its model matrix, the matrix for its normals, colour, lit flag.
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iLit;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out float vLit;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = iNormal * aNormal;
    vColor = iColor;
    vLit = iLit;
    gl_Position = uViewProj * w;
}
)";

// Facing the light, wrap is 0.75 + 0.25 = 1; side-on it is still 0.125, and it reaches 0 only when
// facing away. The rim is added after the colour is multiplied, so even black shapes get a bright
// edge, up to 0.18. Fog is linear: with a range of 50 to 150, a distance of 100 mixes half and
// half. The 0.001 floor avoids a division by zero when both ends are equal.
constexpr const char* kMeshFs = REBOUND_GLSL_VERSION R"(
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in float vLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCameraPos;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 outColor;
void main() {
    vec3 c = vColor.rgb;
    if (vLit > 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        float wrap = diffuse * 0.75 + 0.25 * (dot(n, -uLightDir) * 0.5 + 0.5);
        float sky = n.y * 0.5 + 0.5;
        vec3 ambient = uAmbient * mix(vec3(0.80, 0.78, 0.82), vec3(1.05, 1.05, 1.1), sky);
        vec3 view = normalize(uCameraPos - vWorld);
        float rim = pow(1.0 - max(dot(n, view), 0.0), 3.0) * 0.18;
        c = c * (ambient + (1.0 - uAmbient) * wrap * uLightColor) + rim;
    }
    if (uFog == 1) {
        float d = distance(uCameraPos, vWorld);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    outColor = vec4(c, vColor.a);
}
)";

constexpr const char* kFlatVs = REBOUND_GLSL_VERSION R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// The atlas has one channel, and its red value scales the vertex alpha. A triangle that should
// look solid must therefore point its uv at a texel of full value.
constexpr const char* kFlatFs = REBOUND_GLSL_VERSION R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uAtlas;
out vec4 outColor;
void main() {
    outColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Returns 0 on failure, with the driver's log in `error`, cut to fit the 1024-byte buffer; the
// failed shader is already deleted then.
GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 on failure and leaves no shader or program behind on that path; otherwise the caller
// owns the program.
GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader still attached is only marked for deletion and goes with the program, so the
    // program is the one name left to keep.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Of the model's 3 x 3 part: below zero, the model mirrors.
float Determinant3(const Matrix4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// The matrix that carries normals: the inverse transpose of the model's 3 x 3 part, column-major.
// Its cofactors, signed by the determinant: the length is normalised away in the shader, and a
// mesh flattened to nothing along one axis keeps the normals of its faces.
void NormalMatrix(const Matrix4& m, float out[9]) {
    auto a = [&](int r, int c) { return m.at(r, c); };
    float cof[3][3];  // cof[r][c]
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            // Taking the next two rows and columns in cyclic order gives each cofactor its sign
            // without a separate factor of -1. For a scale of (2, 1, 1) the diagonal is (1, 2, 2),
            // which is the inverse transpose (0.5, 1, 1) times the determinant 2.
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    // Without this, a mirror would turn normals inwards: a scale of (-1, 1, 1) has cofactors (1,
    // -1, -1), and the sign makes them (-1, 1, 1). A determinant of zero counts as positive.
    const float sign = Determinant3(m) < 0 ? -1.0f : 1.0f;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = cof[r][c] * sign;
}

}  // namespace

struct GlRenderBackend::Impl {
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };
    std::array<GpuMesh, 6> meshes{};
    GLuint meshProgram = 0, flatProgram = 0;
    GLint uViewProj = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1, uCameraPos = -1, uFog = -1,
          uFogColor = -1, uFogRange = -1, uMvp = -1, uAtlas = -1;
    // The meshes of a frame as instances, grouped by shape and by whether the model mirrors
    // (its faces then wind the other way); kept between frames, as is the buffer they go into.
    struct Instance {
        // This layout is what the instance buffer holds: 30 floats, 120 bytes. A change here must
        // be matched by the attribute set-up in DrawMeshes and the input locations in kMeshVs.
        float model[16];
        float normal[9];
        float color[4];
        float lit;
    };
    static constexpr int kGroups = 12;  // six shapes, each plain or mirrored
    std::vector<Instance> instances;
    std::vector<std::uint8_t> groupOf;
    GLuint instanceVbo = 0;
    GLsizeiptr instanceCapacity = 0;  // bytes
    GLuint flatVao = 0, flatVbo = 0;
    GLuint atlas = 0;
    // Multisampled target, and the resolved one that is read back and shown.
    GLuint msFbo = 0, msColor = 0, msDepth = 0, fbo = 0, color = 0, depth = 0;
    int fboW = 0, fboH = 0;
    int samples = 4;
    // Below full scale the world is drawn (and its samples resolved) into a smaller target, which
    // is stretched onto the full-size one before the interface is drawn there.
    float scale = 1.0f;
    GLuint worldFbo = 0, worldColor = 0, worldDepth = 0;
    int worldW = 0, worldH = 0;
    bool worldResolved = false;
    // Completeness hangs on the formats and the sample count, not on the size: each kind of target
    // is asked once, when first made, and later sizes are not asked again. In the browser each
    // question waits for the graphics process (tens of milliseconds on a busy machine).
    bool plainChecked = false, msChecked = false;
    GLint largest = 4096;     // the driver's largest renderbuffer side
    int made = 0, asked = 0;  // render buffers made and questions that wait, since BeginFrame
    FrameSetup setup;
    Matrix4 viewProj;
    // Set by the first EndFrame and not cleared again; ReadPixels refuses to run before that.
    bool haveFrame = false;

    GLenum Status() {
        ++asked;
        return glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    GLenum Error() {
        ++asked;
        return glGetError();
    }
    // Drops the errors noted so far (a bounded number: a lost context may keep one).
    void ClearErrors() {
        for (int i = 0; i < 16 && Error() != GL_NO_ERROR; ++i) {
        }
    }

    static void Release(GLuint& f, GLuint& c, GLuint& d) {
        const GLuint rbs[2] = {c, d};
        glDeleteFramebuffers(1, &f);
        glDeleteRenderbuffers(2, rbs);
        f = c = d = 0;
    }
    void ReleaseTargets() {
        Release(msFbo, msColor, msDepth);
        Release(fbo, color, depth);
        Release(worldFbo, worldColor, worldDepth);
    }
    // A colour and a depth buffer of the given size; the framebuffer and its buffers are made the
    // first time, and later given new storage in place.
    void Target(GLuint& f, GLuint& c, GLuint& d, int s, int w, int h) {
        const bool fresh = f == 0;
        if (fresh) {
            glGenFramebuffers(1, &f);
            glGenRenderbuffers(1, &c);
            glGenRenderbuffers(1, &d);
        }
        auto storage = [&](GLuint id, GLenum format) {
            glBindRenderbuffer(GL_RENDERBUFFER, id);
            if (s > 1)
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
            else
                glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
            ++made;
        };
        storage(c, GL_RGBA8);
        storage(d, GL_DEPTH_COMPONENT24);
        glBindFramebuffer(GL_FRAMEBUFFER, f);
        if (fresh) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d);
        }
    }

    // Makes what the size and the scale need; only a target whose size changed is given new
    // storage (a step of the scale leaves the full-size target alone). False when the full-size
    // target is incomplete.
    bool EnsureTargets(int fullW, int fullH) {
        fullW = std::clamp(fullW, 1, static_cast<int>(largest));
        fullH = std::clamp(fullH, 1, static_cast<int>(largest));
        const int w = scale < 1 ? std::max(1, static_cast<int>(std::lround(fullW * scale))) : fullW;
        const int h = scale < 1 ? std::max(1, static_cast<int>(std::lround(fullH * scale))) : fullH;
        const bool fullChanged = fullW != fboW || fullH != fboH || !fbo;
        if (!fullChanged && w == worldW && h == worldH) return true;
        bool ok = true;
        if (fullChanged) {
            Target(fbo, color, depth, 1, fullW, fullH);
            if (!plainChecked) ok = Status() == GL_FRAMEBUFFER_COMPLETE;
            plainChecked = true;
            fboW = fullW;
            fboH = fullH;
        }
        if (w != worldW || h != worldH) {
            EnsureMultisampled(w, h);
            if (w != fullW || h != fullH)  // of the full-size target's kind, asked about above
                Target(worldFbo, worldColor, worldDepth, 1, w, h);
            else
                Release(worldFbo, worldColor, worldDepth);
            worldW = w;
            worldH = h;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }

    // The multisampled target at the world's size. The first time, a count the driver refuses for
    // these formats sets an error or leaves an incomplete target: fewer samples are tried, down to
    // none. The count found then is kept without asking again.
    void EnsureMultisampled(int w, int h) {
        if (samples <= 1) return;
        if (msChecked) {
            Target(msFbo, msColor, msDepth, samples, w, h);
            return;
        }
        ClearErrors();
        for (; samples > 1; samples /= 2) {
            Target(msFbo, msColor, msDepth, samples, w, h);
            const bool refused = Error() != GL_NO_ERROR;
            if (!refused && Status() == GL_FRAMEBUFFER_COMPLETE) break;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Release(msFbo, msColor, msDepth);
            ClearErrors();
        }
        if (samples < 1) samples = 1;
        msChecked = true;
    }
    // Where the world is drawn: the multisampled target, else the small one, else the full one.
    GLuint WorldTarget() const { return msFbo ? msFbo : worldFbo ? worldFbo : fbo; }
};

GlRenderBackend::GlRenderBackend(Window& window, int samples)
    : m(std::make_unique<Impl>()), m_window(window) {
    // Negative counts become 0, so Init chooses for them too. No GL call is made here.
    m->samples = std::max(0, samples);
}

namespace {
// A rasteriser on the CPU takes its frame's memory from the heap and gives it back each frame:
// with glibc's own trimming, the top of the heap went back to the system in busy frames and was
// faulted in again (some 470 page faults, a millisecond or two, in one frame). Freed memory up to
// this much is kept for the next frame instead.
void KeepFreedHeap() {
#if defined(__GLIBC__)
    // 64 << 20 is 64 MiB. The setting holds for the whole process, not just the renderer, and it
    // also stops glibc from adjusting its mmap threshold by itself.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// Mesa's rasterisers on the CPU: multisampling there costs more than it gives.
bool SoftwareRenderer() {
    // The query gives null when no context is current; that counts as a hardware renderer.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    const std::string s(name);
    return s.find("llvmpipe") != std::string::npos || s.find("softpipe") != std::string::npos;
}
}  // namespace

int GlRenderBackend::samples() const {
    return m->samples;
}

// Needs the window to outlive the backend, since it is asked whether it is still open.
GlRenderBackend::~GlRenderBackend() {
    if (!m_window.isOpen()) return;  // the context went with the window
    for (auto& g : m->meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    glDeleteBuffers(1, &m->instanceVbo);
    glDeleteVertexArrays(1, &m->flatVao);
    glDeleteBuffers(1, &m->flatVbo);
    glDeleteTextures(1, &m->atlas);
    glDeleteProgram(m->meshProgram);
    glDeleteProgram(m->flatProgram);
    m->ReleaseTargets();
}

bool GlRenderBackend::RestoreContext(std::string& error) {
    // The old names died with the old context: they are dropped, not deleted.
    const int samples = m->samples;
    const float scale = m->scale;
    m = std::make_unique<Impl>();
    m->samples = samples;
    m->scale = scale;
    return Init(error);
}

void GlRenderBackend::SetRenderScale(float scale) {
    m->scale = std::clamp(scale, 0.5f, 1.0f);
}

float GlRenderBackend::renderScale() const {
    return m->scale;
}

// Below full scale, the world's samples are resolved and the world stretched onto the full-size
// target, which the interface is then drawn into; at full scale everything shares one target.
void GlRenderBackend::ResolveWorld() {
    if (m->worldResolved) return;
    m->worldResolved = true;
    if (!m->worldFbo) return;
    const int w = m->worldW, h = m->worldH;
    if (m->msFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m->msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m->worldFbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m->worldFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m->fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, m->fboW, m->fboH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m->fbo);
    glViewport(0, 0, m->fboW, m->fboH);
}

bool GlRenderBackend::Init(std::string& error) {
    const DriverAllocations driverSetUp;
    KeepFreedHeap();
    if (m->samples == 0) m->samples = SoftwareRenderer() ? 1 : 4;
    // More than the driver has is refused outright; ask for its most instead.
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    m->samples = std::clamp(m->samples, 1, std::max(1, static_cast<int>(most)));
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &m->largest);
    m->meshProgram = Link(kMeshVs, kMeshFs, error);
    if (!m->meshProgram) return false;
    m->flatProgram = Link(kFlatVs, kFlatFs, error);
    if (!m->flatProgram) return false;
    const GLuint mp = m->meshProgram;
    m->uViewProj = glGetUniformLocation(mp, "uViewProj");
    m->uLightDir = glGetUniformLocation(mp, "uLightDir");
    m->uLightColor = glGetUniformLocation(mp, "uLightColor");
    m->uAmbient = glGetUniformLocation(mp, "uAmbient");
    m->uCameraPos = glGetUniformLocation(mp, "uCameraPos");
    m->uFog = glGetUniformLocation(mp, "uFog");
    m->uFogColor = glGetUniformLocation(mp, "uFogColor");
    m->uFogRange = glGetUniformLocation(mp, "uFogRange");
    m->uMvp = glGetUniformLocation(m->flatProgram, "uMvp");
    m->uAtlas = glGetUniformLocation(m->flatProgram, "uAtlas");

    glGenBuffers(1, &m->instanceVbo);
    for (int i = 0; i < 6; ++i) {
        const MeshData data = BuildPrimitiveMesh(static_cast<MeshPrimitive>(i));
        auto& g = m->meshes[static_cast<std::size_t>(i)];
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glBindBuffer(GL_ARRAY_BUFFER, m->instanceVbo);
        for (GLuint a = 2; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        g.indexCount = static_cast<GLsizei>(data.indices.size());
    }

    glGenVertexArrays(1, &m->flatVao);
    glBindVertexArray(m->flatVao);
    glGenBuffers(1, &m->flatVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m->flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          reinterpret_cast<void*>(offsetof(ColorVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ColorVertex),
                          reinterpret_cast<void*>(offsetof(ColorVertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
    glBindVertexArray(0);

    const Font& font = Font::Default();
    glGenTextures(1, &m->atlas);
    glBindTexture(GL_TEXTURE_2D, m->atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    const Vector2 size = viewportSize();
    if (!m->EnsureTargets(static_cast<int>(size.x), static_cast<int>(size.y))) {
        error = "cannot create the frame's render target";
        return false;
    }
    WarmUp(size);
    return true;
}

// Drivers finish compiling a program at its first draw: one draw of each kind now, into the
// frame's target and never shown, keeps that wait out of the first frame.
void GlRenderBackend::WarmUp(Vector2 size) {
    FrameSetup setup;
    setup.width = static_cast<int>(size.x);
    setup.height = static_cast<int>(size.y);
    setup.projection = Matrix4::Perspective(60, size.x / size.y, 0.3f, 300);
    setup.view = Matrix4::View({0, 0, -5}, Quaternion{});
    // EndFrame is deliberately not called: nothing is swapped to the window, and `haveFrame` stays
    // false.
    BeginFrame(setup);
    const MeshDraw mesh{MeshPrimitive::Box, Matrix4::TRS({0, 0, 0}, Quaternion{}, {1, 1, 1}), Color::White(),
                        true};
    DrawMeshes(std::span<const MeshDraw>(&mesh, 1));
    const ColorVertex tri[3] = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    DrawTriangles(tri, true);
    DrawTriangles(tri, false);
    // Waits until the draws are really done, so their cost falls here and not in the first frame.
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Drops the frame, the mesh and the triangles counted by the calls above.
    m_stats = {};
}

Vector2 GlRenderBackend::viewportSize() const {
    // A window can report a zero size; at least 1 x 1 keeps the render targets valid and the
    // aspect ratio in WarmUp finite.
    const Vector2 s = m_window.drawableSize();
    return {std::max(1.0f, s.x), std::max(1.0f, s.y)};
}

void GlRenderBackend::BeginFrame(const FrameSetup& setup) {
    const DriverAllocations driverCalls;
    ++m_stats.frames;
    m_stats.meshes = m_stats.worldTriangles = m_stats.screenTriangles = 0;
    m->setup = setup;
    m->viewProj = setup.projection * setup.view;
    const int w = std::max(1, setup.width), h = std::max(1, setup.height);
    m->made = m->asked = 0;
    m->EnsureTargets(w, h);
    m_stats.targetsMade = m->made;
    m_stats.waitingQueries = m->asked;
    m->worldResolved = false;
    glBindFramebuffer(GL_FRAMEBUFFER, m->WorldTarget());
    glViewport(0, 0, m->worldW, m->worldH);
    glClearColor(setup.clearColor.r, setup.clearColor.g, setup.clearColor.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Sorts the meshes into groups, uploads all instances at once and issues one instanced draw for
// each group in use, at most 12 for a call however many meshes there are.
void GlRenderBackend::DrawMeshes(std::span<const MeshDraw> meshes) {
    const DriverAllocations driverCalls;
    if (meshes.empty()) return;
    const FrameSetup& s = m->setup;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(m->meshProgram);
    glUniformMatrix4fv(m->uViewProj, 1, GL_FALSE, m->viewProj.m);
    Vector3 ld = s.lightDirection.Normalized();
    glUniform3f(m->uLightDir, ld.x, ld.y, ld.z);
    glUniform3f(m->uLightColor, s.lightColor.r, s.lightColor.g, s.lightColor.b);
    glUniform1f(m->uAmbient, s.ambient);
    glUniform3f(m->uCameraPos, s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z);
    glUniform1i(m->uFog, s.fog ? 1 : 0);
    glUniform3f(m->uFogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform2f(m->uFogRange, s.fogStart, s.fogEnd);
    // Group by shape and mirroring, keeping the scene's order within a group (a counting sort:
    // no allocation once the kept vectors have grown).
    const std::size_t n = meshes.size();
    m->groupOf.resize(n);
    std::array<std::size_t, Impl::kGroups + 1> start{};
    for (std::size_t i = 0; i < n; ++i) {
        const bool mirrored = Determinant3(meshes[i].model) < 0;
        // Shape 2 mirrored becomes group 5; halving gives the shape back and the lowest bit the
        // mirroring. A mesh value outside 0 to 5 would index past the arrays below.
        const auto g = static_cast<std::uint8_t>(static_cast<int>(meshes[i].mesh) * 2 + (mirrored ? 1 : 0));
        m->groupOf[i] = g;
        // Counted one slot up, so that the running sum turns counts into start positions.
        ++start[g + 1u];
    }
    // For groups 2, 0, 2 the counts are start[1] = 1 and start[3] = 2. Summing gives group 0 the
    // range 0 to 1, group 1 the empty range 1 to 1, and group 2 the range 1 to 3.
    for (int g = 0; g < Impl::kGroups; ++g) start[g + 1u] += start[static_cast<std::size_t>(g)];
    m->instances.resize(n);
    std::array<std::size_t, Impl::kGroups> next{};
    // A separate copy moves forward as instances are placed, because `start` is needed unchanged
    // for the draws below.
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (std::size_t i = 0; i < n; ++i) {
        const MeshDraw& d = meshes[i];
        Impl::Instance& in = m->instances[next[m->groupOf[i]]++];
        std::copy(std::begin(d.model.m), std::end(d.model.m), in.model);
        NormalMatrix(d.model, in.normal);
        in.color[0] = d.color.r, in.color[1] = d.color.g, in.color[2] = d.color.b, in.color[3] = d.color.a;
        in.lit = d.lit ? 1.0f : 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m->instanceVbo);
    const auto bytes = static_cast<GLsizeiptr>(n * sizeof(Impl::Instance));
    if (bytes > m->instanceCapacity) {
        // At least doubles, so a slowly growing scene rarely reallocates: 10 instances take 1200
        // bytes, and an eleventh, needing 1320, raises the capacity to 2400.
        m->instanceCapacity = std::max<GLsizeiptr>(bytes, m->instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, m->instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m->instances.data());
    // Closed shapes show only the faces turned to the camera; the plane shows both its sides.
    for (int g = 0; g < Impl::kGroups; ++g) {
        const std::size_t first = start[static_cast<std::size_t>(g)], count = start[g + 1u] - first;
        if (count == 0) continue;
        const auto shape = static_cast<MeshPrimitive>(g / 2);
        if (shape == MeshPrimitive::Plane) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // The meshes wind outwards clockwise as the camera sees them; a mirror turns that round.
            glFrontFace(g % 2 == 0 ? GL_CW : GL_CCW);
        }
        const auto& mesh = m->meshes[static_cast<std::size_t>(shape)];
        glBindVertexArray(mesh.vao);
        // Neither OpenGL 3.3 nor ES 3.0 can start an instanced draw at a given instance, so the
        // attribute pointers are moved instead: a group starting at instance 10 reads from byte
        // 1200.
        const std::size_t base = first * sizeof(Impl::Instance);
        // The pointer call records the buffer bound to GL_ARRAY_BUFFER, so `instanceVbo` must
        // still be bound here; binding a vertex array does not change that.
        auto attrib = [&](GLuint loc, GLint size, std::size_t offset) {
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, sizeof(Impl::Instance),
                                  reinterpret_cast<void*>(base + offset));
        };
        // A mat4 input takes four locations, one a column of 16 bytes.
        for (GLuint c = 0; c < 4; ++c)
            attrib(2 + c, 4, offsetof(Impl::Instance, model) + c * 4 * sizeof(float));
        // A mat3 takes three locations; its columns here are 12 bytes apart with no padding, at
        // bytes 64, 76 and 88.
        for (GLuint c = 0; c < 3; ++c)
            attrib(6 + c, 3, offsetof(Impl::Instance, normal) + c * 3 * sizeof(float));
        attrib(9, 4, offsetof(Impl::Instance, color));
        attrib(10, 1, offsetof(Impl::Instance, lit));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    m_stats.meshes += static_cast<int>(meshes.size());
}

void GlRenderBackend::DrawTriangles(std::span<const ColorVertex> vertices, bool worldSpace) {
    const DriverAllocations driverCalls;
    if (vertices.empty()) return;
    if (!worldSpace) ResolveWorld();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    if (worldSpace) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);  // see-through pieces do not hide each other
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glUseProgram(m->flatProgram);
    const Matrix4 mvp = worldSpace ? m->viewProj
                                   : Matrix4::Ortho(0, static_cast<float>(m->setup.width), 0,
                                                    static_cast<float>(m->setup.height));
    glUniformMatrix4fv(m->uMvp, 1, GL_FALSE, mvp.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m->atlas);
    glUniform1i(m->uAtlas, 0);
    glBindVertexArray(m->flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, m->flatVbo);
    // Orphan and refill: the driver hands back fresh storage instead of waiting on the last draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ColorVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glDepthMask(GL_TRUE);
    (worldSpace ? m_stats.worldTriangles : m_stats.screenTriangles) += static_cast<int>(vertices.size() / 3);
}

void GlRenderBackend::EndFrame() {
    const DriverAllocations driverCalls;
    const int w = m->fboW, h = m->fboH;
    if (m->worldFbo) {
        ResolveWorld();
    } else if (m->msFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m->msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m->fbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    m->haveFrame = true;
    if (!m_window.offscreen()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_window.Swap();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::Finish() {
    const DriverAllocations driverCalls;
    glFinish();
}

bool GlRenderBackend::ReadPixels(PixelImage& out, std::string& error) {
    const DriverAllocations driverCalls;
    if (!m->haveFrame) {
        error = "no frame has been rendered yet";
        return false;
    }
    out.width = m->fboW;
    out.height = m->fboH;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    m->ClearErrors();  // what is reported below is the read's own
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const GLenum err = m->Error();
    if (err != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(err) + " while reading the frame";
        return false;
    }
    return true;
}

}  // namespace rb
