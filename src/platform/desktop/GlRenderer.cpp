/*
 * Draws the active game world with OpenGL: a shadow map, a gradient sky, lit meshes and optional
 * snow. Init must succeed under a current GL context before Draw runs. Draw then turns the camera
 * into one view-projection matrix, gathers the visible renderers into a flat item list, and feeds
 * that list to both the shadow pass and the colour passes. With anti-aliasing on, the scene goes
 * to a multisampled target that is resolved into the window at the end. GPU handles and the last
 * frame's matrix and size live in Impl, which is how WorldToScreen can answer between frames.
 */
#include "platform/desktop/GlRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/desktop/GlShapes.h"

namespace engine {
namespace {

// The world position goes out three ways: as it is for fog and grid, in light space for the shadow
// lookup, and in clip space. Normals take their own matrix because uModel would skew them under
// uneven scale.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel, uViewProj, uLightVP;
uniform mat3 uNormalMat;
out vec3 vWorld; out vec3 vNormal; out vec4 vLight;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz; vNormal = uNormalMat * aNormal; vLight = uLightVP * w;
  gl_Position = uViewProj * w;
})";

// Shadow averages nine depth comparisons, and points outside the map count as lit. The bias grows
// from 0.0008 facing the sun to 0.002 at grazing angles, against self-shadowing. Normals are
// turned towards the camera, so both sides of a triangle are lit properly. Grid lines fall on even
// world coordinates, 0.12 units wide, and darken by 12%; the axis along the normal is weighted
// out. Fog is linear: with uFog (20, 120), a point 70 away is half fog.
const char* kMeshFs = R"(#version 330 core
in vec3 vWorld; in vec3 vNormal; in vec4 vLight;
uniform vec4 uColor; uniform vec3 uSunDir, uSunColor, uAmbient, uCamPos, uFogColor;
uniform vec2 uFog; uniform int uFogOn, uShadowOn, uGrid; uniform float uEmission;
uniform sampler2DShadow uShadow;
out vec4 frag;
float Shadow(vec3 n) {
  if (uShadowOn == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = max(0.002 * (1.0 - dot(n, -uSunDir)), 0.0008);
  float s = 0.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
  for (int x = -1; x <= 1; ++x) for (int y = -1; y <= 1; ++y)
    s += texture(uShadow, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
  return s / 9.0;
}
void main() {
  vec3 n = normalize(vNormal);
  if (dot(n, uCamPos - vWorld) < 0.0) n = -n;
  float diff = max(dot(n, -uSunDir), 0.0);
  vec3 base = uColor.rgb;
  if (uGrid != 0) {  // world-space tiles make speed readable on large surfaces
    vec3 g = abs(fract(vWorld * 0.5) - 0.5);
    float line = step(0.47, max(max(g.x * (1.0 - abs(n.x)), g.y * (1.0 - abs(n.y))), g.z * (1.0 - abs(n.z))));
    base *= 1.0 - 0.12 * line;
  }
  vec3 c = base * (uAmbient + uSunColor * diff * Shadow(n)) + base * uEmission;
  if (uFogOn != 0) {
    float f = clamp((length(uCamPos - vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  frag = vec4(c, uColor.a);
})";

// Uses only attribute 0, so the shadow pass can draw the same vertex arrays as the colour pass and
// ignore their normals.
const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel, uLightVP;
void main() { gl_Position = uLightVP * uModel * vec4(aPos, 1.0); })";
// The empty body is enough: the shadow framebuffer has no colour attachment, and depth is written
// without shader code.
const char* kDepthFs = R"(#version 330 core
void main() {})";

// Builds one oversized triangle from gl_VertexID alone: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3), which covers the whole screen. Depth 0.9999 lies just inside the far plane, so it passes
// against a cleared depth buffer.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p; gl_Position = vec4(p, 0.9999, 1.0);
})";
// Unprojects the pixel at the near and far planes; the difference is the world-space view ray. Its
// y picks the blend from horizon to top or to bottom. The power of 600 keeps the sun small: its
// glow is down to half about 2.75 degrees from the centre.
const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj; uniform vec3 uTop, uHorizon, uBottom, uSunDir, uSunColor;
out vec4 frag;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0), b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = d.y > 0.0 ? mix(uHorizon, uTop, pow(d.y, 0.6)) : mix(uHorizon, uBottom, pow(-d.y, 0.4));
  float sun = pow(max(dot(d, -uSunDir), 0.0), 600.0);
  frag = vec4(c + uSunColor * sun, 1.0);
})";

// Flakes arrive in world space, so there is no model matrix. gl_PointSize counts only while
// GL_PROGRAM_POINT_SIZE is enabled, which DrawSnow does.
const char* kPointVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); gl_PointSize = 3.0; })";
const char* kPointFs = R"(#version 330 core
out vec4 frag;
void main() { frag = vec4(1.0, 1.0, 1.0, 0.85); })";

// Appends the compiler log to `err` on failure but still returns the shader; linking it then
// fails, so Program is where the failure turns into a result.
GLuint Compile(GLenum type, const char* src, std::string& err) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        err += log;
    }
    return s;
}
// Returns 0 when linking fails, with the logs appended to `err` rather than replacing it, so one
// string can collect the messages of several programs.
GLuint Program(const char* vs, const char* fs, std::string& err) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs, err), f = Compile(GL_FRAGMENT_SHADER, fs, err);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        err += log;
    }
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    return ok ? p : 0;
}

// Plain handles to one uploaded mesh. Copying the struct copies the names, not the buffers, so
// just one copy may be passed to Free. A zero vao means nothing is uploaded.
struct Gpu {
    GLuint vao = 0, vbo = 0;
    int count = 0;
};
// Expects six floats per vertex, position then normal: a stride of 24 bytes with the normal at
// byte 12. Attributes 0 and 1 must match the layout locations in the mesh shader. There is no
// index buffer; `count` is in vertices, for glDrawArrays.
Gpu Upload(const gl::ShapeMesh& m) {
    Gpu g;
    g.count = m.vertexCount();
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.data.size() * sizeof(float)), m.data.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
    return g;
}
// Clears the handles after deleting, so a second call, or a call on a slot never filled, does
// nothing.
void Free(Gpu& g) {
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    g = {};
}

Matrix4 Scale(Vector3 s) { return Matrix4::TRS({}, Quaternion::identity(), s); }
// Column-major GL projection with the field of view measured vertically. For 60 degrees t is
// 1.732, and at 16:9 the x scale is 0.974. View z of -n lands on depth -1 and -f on +1. `n` must
// be above zero and differ from `f`.
Matrix4 Perspective(float fovDeg, float aspect, float n, float f) {
    Matrix4 m;
    float t = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad / 2);
    m.m[0] = t / aspect;
    m.m[5] = t;
    m.m[10] = (f + n) / (n - f);
    // Makes clip w equal to -z, the distance ahead of the camera; m[15] has to be zero for that.
    // WorldToScreen relies on this w to reject points behind the camera.
    m.m[11] = -1;
    m.m[14] = 2 * f * n / (n - f);
    m.m[15] = 0;
    return m;
}
// Maps the box to -1..1 on each axis, with `n` and `f` as distances along -z. m[15] is not written
// here, so this counts on a new Matrix4 starting as identity.
Matrix4 Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4 m;
    m.m[0] = 2 / (r - l);
    m.m[5] = 2 / (t - b);
    m.m[10] = -2 / (f - n);
    m.m[12] = -(r + l) / (r - l);
    m.m[13] = -(t + b) / (t - b);
    m.m[14] = -(f + n) / (f - n);
    return m;
}
// Our world is left-handed (z forward); GL looks down -z, so the view flips z.
Matrix4 ViewFrom(const Vector3& pos, const Quaternion& rot) {
    // Undoes the camera's placement in reverse order: the right-hand factor moves by -pos first,
    // then the inverse rotation applies. After the flip, a point 10 units ahead has z = -10, and
    // Perspective gives it w = 10.
    Matrix4 inv = Matrix4::TRS({}, rot.inverse(), {1, 1, 1}) * Matrix4::TRS(pos * -1.0f, Quaternion::identity(), {1, 1, 1});
    return Scale({1, 1, -1}) * inv;
}
// Inverse by cofactors divided by the determinant. Returns false and leaves `out` untouched when
// the determinant is nearly zero, as for a model flattened to zero on one axis. Results gather in
// a local array first, so `out` may be the same matrix as `a`.
bool Invert(const Matrix4& a, Matrix4& out) {
    const float* m = a.m;
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (std::fabs(det) < 1e-12f) return false;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return true;
}
// Inverse transpose of the upper 3x3 (normals under non-uniform scale).
void NormalMatrix(const Matrix4& m, float out[9]) {
    Matrix4 inv;
    // A flattened model has no inverse; its own matrix stands in, so the shader still gets a
    // usable normal transform.
    if (!Invert(m, inv)) inv = m;
    // Reading inv by r * 4 + c while writing c * 3 + r is the transpose; `out` is column-major, as
    // glUniformMatrix3fv is told.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[c * 3 + r] = inv.m[r * 4 + c];
}

// One draw call of the current frame. `mesh` points into Impl's shapes or its meshes map, whose
// elements keep their address when the map grows, so it holds until the next Collect.
struct Item {
    Matrix4 model;
    const Gpu* mesh;
    Color color;
    float emission;
    bool grid, shadow;
};

}  // namespace

// The GL objects and per-frame state behind the renderer. A nonzero `mesh` program also tells the
// destructor that there is something to release.
struct GlRenderer::Impl {
    GLuint mesh = 0, depth = 0, sky = 0, points = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;  // allocated size; follows the quality level
    // Multisampled target the scene is drawn into while anti-aliasing is on, then resolved into
    // the window's framebuffer (the interface draws there, unsampled).
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int msSamples = 0, msW = 0, msH = 0;
    // The driver's limit, read in Init; set to 0 once a target could not be built, which turns
    // anti-aliasing off for the life of the renderer.
    int maxSamples = 0;
    // Indexed by the PrimitiveShape value; Init fills slots 1 to 6, and 0 and 7 stay empty.
    Gpu shapes[8];
    std::unordered_map<const MeshRenderer*, std::pair<size_t, Gpu>> meshes;  // own triangles
    // Its vertex array is also bound for the sky triangle, so it must exist even when it never
    // snows.
    Gpu snow;
    std::vector<Vector3> flakes;
    // Set by Draw along with width and height, and kept afterwards for WorldToScreen.
    Matrix4 viewProj;
    int width = 1, height = 1;
    std::vector<Item> items;

    // Gives -1 for a name the linked program does not use; the glUniform calls ignore that
    // location, so an optimised-out uniform does no harm.
    GLint U(GLuint p, const char* n) { return glGetUniformLocation(p, n); }
    void Collect(const Vector3& camPos);
    void DrawScene(const SceneEnvironment& env, const Vector3& camPos, const Matrix4& lightVP, bool shadowOn);
    void RenderShadow(const Matrix4& lightVP, GLuint target);
    void DrawSnow(const Vector3& camPos, float dt);
    void SizeShadowMap(int size);
    GLuint SceneTarget(int samples);  // 0: the window
    void FreeSceneTarget();
};

// Reallocates storage under the same texture name, so the framebuffer attachment and the sampling
// parameters stay. It leaves shadowTex bound when it reallocates, and Init depends on that for the
// parameters it sets next.
void GlRenderer::Impl::SizeShadowMap(int size) {
    if (size == shadowSize) return;
    shadowSize = size;
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
}

// Zeroes the recorded size and sample count as well, so SceneTarget cannot mistake an old target
// for a fitting one.
void GlRenderer::Impl::FreeSceneTarget() {
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (msColor) glDeleteRenderbuffers(1, &msColor);
    if (msDepth) glDeleteRenderbuffers(1, &msDepth);
    msFbo = msColor = msDepth = 0;
    msSamples = msW = msH = 0;
}

// Returns the framebuffer to draw into, reusing the existing one while samples and size match.
// Draw must have set width and height first, and must bind the result itself, since a rebuild ends
// with the window's framebuffer bound.
GLuint GlRenderer::Impl::SceneTarget(int samples) {
    // The clamped count is what gets stored and compared: asking for 8 where the limit is 4 builds
    // a 4x target once and then reuses it.
    samples = std::min(samples, maxSamples);
    if (samples < 2) {
        if (msFbo) FreeSceneTarget();
        return 0;
    }
    if (msFbo && samples == msSamples && width == msW && height == msH) return msFbo;
    // Changing the count or the window size reallocates two renderbuffers: cheap enough to do on
    // the frame the setting changes.
    FreeSceneTarget();
    glGenFramebuffers(1, &msFbo);
    glGenRenderbuffers(1, &msColor);
    glGenRenderbuffers(1, &msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Warning("renderer: no " + std::to_string(samples) + "x multisampled target here; drawing without");
        FreeSceneTarget();
        maxSamples = 0;  // do not try again every frame
        return 0;
    }
    msSamples = samples;
    msW = width;
    msH = height;
    return msFbo;
}

// Makes no GL calls, so the object can exist before the context does; Init does the GL work.
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// The GL context must still be current here. Without a mesh program nothing was uploaded, so no GL
// call is made.
GlRenderer::~GlRenderer() {
    if (!impl_->mesh) return;
    for (auto& g : impl_->shapes) Free(g);
    for (auto& [k, v] : impl_->meshes) Free(v.second);
    Free(impl_->snow);
    glDeleteProgram(impl_->mesh);
    glDeleteProgram(impl_->depth);
    glDeleteProgram(impl_->sky);
    glDeleteProgram(impl_->points);
    glDeleteFramebuffers(1, &impl_->shadowFbo);
    glDeleteTextures(1, &impl_->shadowTex);
    impl_->FreeSceneTarget();
}

// Call once, with the context current and the GL functions loaded. On failure `error` holds the
// shader logs.
bool GlRenderer::Init(std::string& error) {
    auto& I = *impl_;
    // All four programs are built before the check, so one failed start reports the errors of
    // every shader.
    I.mesh = Program(kMeshVs, kMeshFs, error);
    I.depth = Program(kDepthVs, kDepthFs, error);
    I.sky = Program(kSkyVs, kSkyFs, error);
    I.points = Program(kPointVs, kPointFs, error);
    if (!I.mesh || !I.depth || !I.sky || !I.points) return false;
    for (int s = 1; s < 7; ++s) I.shapes[s] = Upload(gl::BuildShape(static_cast<PrimitiveShape>(s)));
    glGenTextures(1, &I.shadowTex);
    // shadowSize starts at 0, so this call allocates the texture and leaves it bound for the
    // parameters below.
    I.SizeShadowMap(RenderSettings::ShadowMapSize());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup through sampler2DShadow return the result of a depth comparison instead of
    // the depth; with linear filtering, neighbouring results can be blended, which softens edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glGenFramebuffers(1, &I.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, I.shadowTex, 0);
    // The framebuffer has depth only. In GL 3.3 it would be incomplete if a draw or read buffer
    // still named the missing colour attachment.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_MAX_SAMPLES, &I.maxSamples);
    glGenVertexArrays(1, &I.snow.vao);
    glGenBuffers(1, &I.snow.vbo);
    return true;
}

// Rebuilds `items` from every loaded scene plus the persistent one, uploading custom meshes on the
// way and releasing those no longer gathered.
void GlRenderer::Impl::Collect(const Vector3& camPos) {
    items.clear();
    std::vector<Scene*> scenes = SceneManager::LoadedScenes();
    scenes.push_back(&SceneManager::DontDestroyScene());
    std::unordered_map<const MeshRenderer*, bool> seen;
    for (Scene* s : scenes)
        for (GameObject* go : s->Objects()) {
            if (!go->activeInHierarchy()) continue;
            for (MeshRenderer* r : go->GetComponents<MeshRenderer>()) {
                // Alpha of 0.01 or less would be invisible, so it costs neither a draw nor a sort.
                if (!r->enabled() || r->shape == PrimitiveShape::None || r->color.a <= 0.01f) continue;
                Matrix4 world = go->transform().localToWorldMatrix();
                Item it{world * Scale(r->size), nullptr, r->color, r->emission, false, r->castShadows};
                // Half the surface of the size box. A 10 x 1 x 10 slab gives 100 + 10 + 10 = 120
                // and gets the grid; a unit cube gives 3 and does not.
                float area = r->size.x * r->size.z + r->size.x * r->size.y + r->size.y * r->size.z;
                it.grid = area > 16.0f;
                if (r->shape == PrimitiveShape::Mesh) {
                    auto& slot = meshes[r];
                    // Derived from the two counts alone: 24 vertices and 36 indices give 24 * 31 +
                    // 36 = 780. A different key frees the old buffers and uploads again.
                    size_t key = r->vertices.size() * 31 + r->indices.size();
                    if (!slot.second.vao || slot.first != key) {
                        Free(slot.second);
                        slot = {key, Upload(gl::BuildTriangles(r->vertices, r->indices))};
                    }
                    seen[r] = true;
                    // Custom triangles use the object's transform alone; `size` does not scale
                    // them.
                    it.model = world;
                    it.mesh = &slot.second;
                    items.push_back(it);
                } else if (r->shape == PrimitiveShape::Capsule) {
                    // A capsule becomes a cylinder and two spheres. Size (1, 2, 1) gives d = 1 and
                    // h = 2: a cylinder of height 1 with spheres centred at +0.5 and -0.5. Height
                    // is raised to at least d, so a short capsule shrinks to a ball instead of
                    // getting a negative cylinder.
                    float d = std::max(r->size.x, r->size.z), h = std::max(r->size.y, d);
                    it.mesh = &shapes[static_cast<int>(PrimitiveShape::Cylinder)];
                    it.model = world * Scale({r->size.x, h - d, r->size.z});
                    items.push_back(it);
                    for (float sgn : {-1.0f, 1.0f}) {
                        Item cap = it;
                        cap.mesh = &shapes[static_cast<int>(PrimitiveShape::Sphere)];
                        cap.model = world * Matrix4::TRS({0, sgn * (h - d) / 2, 0}, Quaternion::identity(), {r->size.x, d, r->size.z});
                        items.push_back(cap);
                    }
                } else {
                    it.mesh = &shapes[static_cast<int>(r->shape)];
                    items.push_back(it);
                }
            }
        }
    // A renderer that was destroyed, disabled or hidden this frame loses its buffers; one that
    // returns is uploaded again. The keys serve only as identities here and are not dereferenced,
    // as their renderers may be gone.
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (!seen.count(it->first)) {
            Free(it->second.second);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    (void)camPos;
}

// Draws the items' depth as seen from the sun. Depth testing and depth writes must already be on.
// `target` is bound again at the end, but the viewport stays at shadow size until Draw sets it.
void GlRenderer::Impl::RenderShadow(const Matrix4& lightVP, GLuint target) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth);
    glUniformMatrix4fv(U(depth, "uLightVP"), 1, GL_FALSE, lightVP.m);
    for (auto& it : items) {
        // The same 0.99 limit splits opaque from translucent in DrawScene; translucent items cast
        // no shadow.
        if (!it.shadow || it.color.a < 0.99f) continue;
        glUniformMatrix4fv(U(depth, "uModel"), 1, GL_FALSE, it.model.m);
        glBindVertexArray(it.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, it.mesh->count);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

// Draws `items` into the bound framebuffer, sampling the map that RenderShadow filled. With
// shadowOn false the shader skips the lookup, so stale map contents do not matter.
void GlRenderer::Impl::DrawScene(const SceneEnvironment& env, const Vector3& camPos, const Matrix4& lightVP, bool shadowOn) {
    glUseProgram(mesh);
    Vector3 sun = env.sunDirection.normalized();
    glUniformMatrix4fv(U(mesh, "uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(U(mesh, "uLightVP"), 1, GL_FALSE, lightVP.m);
    glUniform3f(U(mesh, "uSunDir"), sun.x, sun.y, sun.z);
    glUniform3f(U(mesh, "uSunColor"), env.sunColor.r * env.sunIntensity, env.sunColor.g * env.sunIntensity, env.sunColor.b * env.sunIntensity);
    glUniform3f(U(mesh, "uAmbient"), env.ambient.r, env.ambient.g, env.ambient.b);
    glUniform3f(U(mesh, "uCamPos"), camPos.x, camPos.y, camPos.z);
    glUniform3f(U(mesh, "uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform2f(U(mesh, "uFog"), env.fogStart, env.fogEnd);
    glUniform1i(U(mesh, "uFogOn"), env.fog ? 1 : 0);
    glUniform1i(U(mesh, "uShadowOn"), shadowOn ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glUniform1i(U(mesh, "uShadow"), 0);
    // Opaque first, then the translucent ones back to front.
    std::vector<const Item*> clear;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<const Item*> list;
        for (auto& it : items)
            if ((it.color.a >= 0.99f) == (pass == 0)) list.push_back(&it);
        if (pass == 1) {
            // Compares squared distances from the camera to each model's origin (matrix elements
            // 12 to 14), which gives the same order without square roots.
            std::sort(list.begin(), list.end(), [&](const Item* a, const Item* b) {
                Vector3 pa{a->model.m[12], a->model.m[13], a->model.m[14]}, pb{b->model.m[12], b->model.m[13], b->model.m[14]};
                return (pa - camPos).sqrMagnitude() > (pb - camPos).sqrMagnitude();
            });
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Translucent items are still hidden by opaque ones, but write no depth, so they do
            // not cut each other out.
            glDepthMask(GL_FALSE);
        }
        for (const Item* it : list) {
            float nm[9];
            NormalMatrix(it->model, nm);
            glUniformMatrix4fv(U(mesh, "uModel"), 1, GL_FALSE, it->model.m);
            glUniformMatrix3fv(U(mesh, "uNormalMat"), 1, GL_FALSE, nm);
            glUniform4f(U(mesh, "uColor"), it->color.r, it->color.g, it->color.b, it->color.a);
            glUniform1f(U(mesh, "uEmission"), it->emission);
            glUniform1i(U(mesh, "uGrid"), it->grid ? 1 : 0);
            glBindVertexArray(it->mesh->vao);
            glDrawArrays(GL_TRIANGLES, 0, it->mesh->count);
        }
    }
    glDisable(GL_BLEND);
    // Must be restored: glClear obeys the depth mask, so the next frame's depth clears would
    // otherwise do nothing.
    glDepthMask(GL_TRUE);
}

// Moves a fixed set of flakes that travels with the camera, then draws them as points. A flake
// sinks 2 units per second and sways by a sine of its own height, so flakes do not move in step.
void GlRenderer::Impl::DrawSnow(const Vector3& camPos, float dt) {
    const int n = 1500;
    // True only on the first snowy frame, when the flakes are scattered in a box around the
    // camera.
    if (flakes.size() != n) {
        flakes.resize(n);
        for (auto& f : flakes) f = camPos + Vector3{Random::Range(-30.f, 30.f), Random::Range(-5.f, 25.f), Random::Range(-30.f, 30.f)};
    }
    for (auto& f : flakes) {
        f.y -= 2.0f * dt;
        f.x += std::sin(f.y * 0.7f) * 0.3f * dt;
        Vector3 d = f - camPos;
        // Flakes leaving the box re-enter on the far side, so the count stays constant: 31 units
        // to the right becomes 29 to the left. Each axis shifts at most 60 per frame, so after a
        // long camera jump the snow needs a few frames to catch up.
        if (d.y < -8) f.y = camPos.y + 25;
        if (d.x > 30) f.x -= 60;
        if (d.x < -30) f.x += 60;
        if (d.z > 30) f.z -= 60;
        if (d.z < -30) f.z += 60;
    }
    glBindVertexArray(snow.vao);
    glBindBuffer(GL_ARRAY_BUFFER, snow.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flakes.size() * sizeof(Vector3)), flakes.data(), GL_STREAM_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    glEnableVertexAttribArray(0);
    glUseProgram(points);
    glUniformMatrix4fv(U(points, "uViewProj"), 1, GL_FALSE, viewProj.m);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(flakes.size()));
    glDisable(GL_BLEND);
}

// Renders one frame and leaves the window's framebuffer bound, ready for the interface. `dt` only
// moves the snow. A minimised window may report size zero, hence the minimum of 1, which keeps the
// aspect ratio finite.
void GlRenderer::Draw(int width, int height, float dt) {
    auto& I = *impl_;
    I.width = std::max(width, 1);
    I.height = std::max(height, 1);
    Scene* active = SceneManager::GetActiveScene();
    SceneEnvironment env = active ? active->environment() : SceneEnvironment{};
    Camera* cam = Camera::main();
    // The view used when the scene has no main camera.
    Vector3 camPos{0, 2, -10};
    Quaternion camRot = Quaternion::identity();
    float fov = 60, nearP = 0.05f, farP = 2000;
    if (cam) {
        camPos = cam->transform().position();
        camRot = cam->transform().rotation();
        fov = cam->fieldOfView;
        nearP = cam->nearClipPlane;
        farP = cam->farClipPlane;
    }
    if (fieldOfViewOverride > 0) fov = fieldOfViewOverride;
    I.viewProj = Perspective(fov, static_cast<float>(I.width) / I.height, nearP, farP) * ViewFrom(camPos, camRot);
    I.Collect(camPos);

    // The shadow map covers the area around the camera, snapped to texels so it does not shimmer.
    Vector3 sun = env.sunDirection.normalized();
    const float extent = RenderSettings::ShadowDistance();
    I.SizeShadowMap(RenderSettings::ShadowMapSize());
    // Centred ahead of the camera, since less is seen behind it: an extent of 50 puts the centre
    // 30 units forward.
    Vector3 center = camPos + camRot * Vector3{0, 0, extent * 0.6f};
    // World size of one shadow texel; an extent of 50 on a 2000-texel map gives 0.05.
    float texel = 2 * extent / I.shadowSize;
    center = {std::floor(center.x / texel) * texel, std::floor(center.y / texel) * texel, std::floor(center.z / texel) * texel};
    // The light's eye sits 200 units back along the sun's direction, in the middle of a 400-unit
    // depth range, so casters well above the centre are included. Near a vertical sun the up
    // vector changes to z, because y would be parallel to the view direction.
    Matrix4 lightVP = Ortho(-extent, extent, -extent, extent, 0.1f, 400) *
                      ViewFrom(center - sun * 200.0f, Quaternion::LookRotation(sun, std::fabs(sun.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0}));
    bool shadowOn = shadows && RenderSettings::shadows && !I.items.empty();
    const GLuint target = I.SceneTarget(RenderSettings::AntiAliasing());
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glEnable(GL_DEPTH_TEST);
    // Both triangle sides are drawn; the mesh shader turns the normals to suit.
    glDisable(GL_CULL_FACE);
    if (shadowOn) I.RenderShadow(lightVP, target);

    // Needed after the shadow pass, which leaves the viewport at the map's size.
    glViewport(0, 0, I.width, I.height);
    glClearColor(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Matrix4 inv;
    if (Invert(I.viewProj, inv)) {
        // The sky writes no depth, so the meshes drawn afterwards are tested against the cleared
        // buffer alone.
        glDepthMask(GL_FALSE);
        glUseProgram(I.sky);
        glUniformMatrix4fv(I.U(I.sky, "uInvViewProj"), 1, GL_FALSE, inv.m);
        glUniform3f(I.U(I.sky, "uTop"), env.skyTop.r, env.skyTop.g, env.skyTop.b);
        glUniform3f(I.U(I.sky, "uHorizon"), env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b);
        glUniform3f(I.U(I.sky, "uBottom"), env.skyBottom.r, env.skyBottom.g, env.skyBottom.b);
        glUniform3f(I.U(I.sky, "uSunDir"), sun.x, sun.y, sun.z);
        glUniform3f(I.U(I.sky, "uSunColor"), env.sunColor.r, env.sunColor.g, env.sunColor.b);
        // A core profile refuses to draw without a vertex array bound; the sky shader reads no
        // attributes, so this one only fills that need.
        glBindVertexArray(I.snow.vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }
    I.DrawScene(env, camPos, lightVP, shadowOn);
    if (env.snow) I.DrawSnow(camPos, dt);
    glBindVertexArray(0);
    if (target) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolves the samples into the window. Source and destination rectangles must be equal in
        // size for a multisampled blit, and only colour is copied.
        glBlitFramebuffer(0, 0, I.width, I.height, 0, 0, I.width, I.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

int GlRenderer::SamplesInUse() const { return impl_->msFbo ? impl_->msSamples : 0; }
int GlRenderer::ShadowMapSizeInUse() const { return impl_->shadowSize; }

// Projects with the last Draw's matrix and size. The result is in pixels from the bottom-left
// corner, y up: the view's centre in a 1280 x 720 window is (640, 360). Points outside the window
// still return true; false, with `out` unchanged, means at or behind the camera.
bool GlRenderer::WorldToScreen(const Vector3& p, Vector2& out) const {
    const float* m = impl_->viewProj.m;
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w <= 0.001f) return false;
    out = {(x / w * 0.5f + 0.5f) * impl_->width, (y / w * 0.5f + 0.5f) * impl_->height};
    return true;
}

// Reads from whichever framebuffer is bound for reading, which after Draw is the window's. Width
// and height must not be negative.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom-up; images top-down.
    std::vector<uint8_t> flipped(px.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // Row y goes to height - 1 - y: of three rows, 0 lands on 2 and 1 stays.
    for (int y = 0; y < height; ++y)
        std::copy_n(px.begin() + static_cast<long>(row * y), row, flipped.begin() + static_cast<long>(row * (height - 1 - y)));
    return flipped;
}

}  // namespace engine
