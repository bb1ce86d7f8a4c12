#include "engine/render/GlBackend.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"

#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

// ---- Shaders. The bodies are valid GLSL 3.30 core and GLSL ES 3.00; the version line is added
// at compile time to match the context. ----

// Lighting runs per vertex (faces are flat, so this equals per-pixel lighting on boxes). Fog goes
// by depth along the camera's view, which is linear across a triangle: its unclamped value is
// worked out per vertex and only clamped per fragment, exact on the largest faces (the ground)
// without a distance per fragment. Few varyings keep software GL's triangle set-up cheap: opaque
// surfaces (compiled with OPAQUE defined) have no use for their alpha, so the fog's share rides
// in its place and each triangle carries one interpolated vector instead of two.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmissive;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uFog;
out vec4 vColor;  // OPAQUE: its alpha holds the fog's share instead (vFog)
#ifndef OPAQUE
out float vFog;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    bool unlit = mod(aEmissive.w, 2.0) >= 0.5;
    bool fogged = uFog.z > 0.5 && mod(aEmissive.w, 4.0) < 1.5;
    vec3 c = aColor.rgb;
    if (!unlit) {
        // Inverse-transpose of rotation x scale without a matrix inverse: divide by scale squared.
        vec3 s2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
        vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
        float diffuse = max(dot(n, -uLightDir), 0.0);
        float sky = 0.5 + 0.5 * n.y;
        c = c * (uAmbient * mix(0.55, 1.0, sky) + uLightColor * diffuse);
    }
    // The share of the surface's own colour: 1 up to the fog's start, 0 from its end (unclamped).
    float depth = dot(world.xyz - uCameraPos, uCameraForward);
    float fog = fogged ? (uFog.y - depth) / max(uFog.y - uFog.x, 0.0001) : 1.0;
#ifdef OPAQUE
    vColor = vec4(c + aEmissive.rgb, fog);
#else
    vColor = vec4(c + aEmissive.rgb, aColor.a);
    vFog = fog;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
uniform vec3 uFogColor;
layout(location = 0) out vec4 oColor;
in vec4 vColor;
#ifdef OPAQUE
void main() {
    oColor = vec4(mix(uFogColor, vColor.rgb, clamp(vColor.a, 0.0, 1.0)), 1.0);
}
#else
in float vFog;
void main() {
    oColor = vec4(mix(uFogColor, vColor.rgb, clamp(vFog, 0.0, 1.0)), vColor.a);
}
#endif
)";

// A shader body compiled with OPAQUE defined (for kLitVertex and kLitFragment).
std::string opaqueOf(const char* body) { return std::string("#define OPAQUE 1\n") + body; }

const char* const kBillboardVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kBillboardFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform int uSoft;
uniform int uAdditive;
uniform vec3 uFogColor;
uniform vec3 uFog;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (uSoft != 0) {
        float r = length(vUv * 2.0 - 1.0);
        c.w *= 1.0 - smoothstep(0.35, 1.0, r);
    }
    if (uFog.z > 0.5) {
        float f = clamp((uFog.y - distance(vWorld, uCameraPos)) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
        if (uAdditive != 0) c.rgb *= f; else c.rgb = mix(uFogColor, c.rgb, f);
    }
    oColor = c;
}
)";

const char* const k2DVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const k2DFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = texture(uTexture, vUv) * vColor;
}
)";

// The last passes of a frame drawn at a reduced render scale: the 3D picture stretched over the
// window, then the 2D picture (premultiplied by its coverage) blended over it in the cells where
// it has pixels; or, when it has pixels nearly everywhere, both in one pass. The vertex shader
// makes two triangles that cover the viewport.
const char* const kComposeVertex = R"(
out vec2 vUv;
void main() {
    // Two triangles over the viewport: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
    vec2 p = corners[gl_VertexID];
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The 3D picture with the 2D picture over it.
const char* const kComposeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uLayer;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 l = texture(uLayer, vUv);
    oColor = vec4(l.rgb + texture(uScene, vUv).rgb * (1.0 - l.a), 1.0);
}
)";

// The same with the 3D picture under the 2D picture's full-window dims.
const char* const kComposeFoldFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uLayer;
uniform vec4 uFold;  // colour * uFold.a + uFold.rgb
layout(location = 0) out vec4 oColor;
void main() {
    vec4 l = texture(uLayer, vUv);
    oColor = vec4(l.rgb + (texture(uScene, vUv).rgb * uFold.a + uFold.rgb) * (1.0 - l.a), 1.0);
}
)";

// A picture laid in opaque (the window's alpha stays 1 whatever the 3D view's alpha holds).
const char* const kOpaqueCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = vec4(texture(uTexture, vUv).rgb, 1.0);
}
)";

// The 2D picture's rectangles, in the 2D vertex layout (pixels, y down), blended one over
// one-minus-alpha.
const char* const kLayerCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = texture(uTexture, vUv);
}
)";

// A copy pass's fragment body with red and blue exchanged in its output: its twin for a window
// that software GL's row-copy path fills byte for byte from a BGRA picture although the window
// keeps RGBA (see probeWindowOrder). The compiler folds the swizzle into the copy.
std::string redBlueSwapped(const std::string& fragment) {
    std::string body(fragment);
    body.insert(body.rfind('}'), "    oColor = oColor.bgra;\n");
    return body;
}

// A fragment body whose colour (not its alpha) is then taken under full-window dims drawn later
// (see Folds): colour * uFold.a + uFold.rgb. A program of its own, so that the plain one stays
// simple enough for software GL's fast paths.
std::string underDims(const char* fragment) {
    std::string body(fragment);
    body.insert(body.find("layout(location = 0) out"), "uniform vec4 uFold;\n");
    body.insert(body.rfind('}'), "    oColor.rgb = oColor.rgb * uFold.a + uFold.rgb;\n");
    return body;
}

struct BillboardVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

GLuint compileShader(GLenum type, const char* body) {
    const std::string header = epoxy_is_desktop_gl()
                                   ? "#version 330 core\n"
                                   : "#version 300 es\nprecision highp float;\nprecision mediump int;\n";
    const std::string source = header + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        logError("render", "shader compile failed: {}", log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(const char* vertex, const char* fragment) {
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        logError("render", "shader link failed: {}", log.data());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Mesh triangles after which the drawing so far is handed to the rasteriser (glFlush), so its
// threads start while the rest is still being sent, and the driver holds fewer triangles at once.
constexpr std::uint32_t kFlushTriangles = 8000;

// Degrees a camera with a kept picture may turn before the picture is drawn anew.
constexpr float kKeptTurnDegrees = 2.0f;

// The share of the window the 2D picture's cover may take before one pass that reads both
// pictures everywhere is cheaper than the stretched view plus a blend over the cover. This holds
// only for pictures in RGBA order (GLES): in llvmpipe, per window pixel, ~5.5 ns for both
// pictures in one pass, ~2.5 ns to stretch the view, ~4.3 ns to blend the 2D picture. Pictures in
// its native BGRA order (desktop GL) are stretched and blended on its row-copy path instead, at
// well under half that, so there the two passes always win.
constexpr float kComposeAboveShare = 0.7f;

// Window pixels along each edge that a filtered stretch draws on their own. The filter reaches
// past the picture's edge for the outermost pixels (up to ~7 at a quarter scale), and software GL
// then fetches every pixel of each 64-pixel tile that holds one of them through a clamping path
// several times slower than its row-stretch path; drawn apart, the inner part keeps to the row
// path and only the thin edges pay for the clamp.
constexpr int kStretchEdge = 8;

// Side of the cells, in drawable pixels, in which the 2D picture's cover is worked out: small
// enough that a HUD's round buttons and lines of text leave most of the window out, large enough
// that the rectangles stay few.
constexpr int kCoverCell = 16;

// The texture of the vertex at `index` in a queue's batches (ordered by their first vertex).
TextureId textureAt(const std::vector<Batch2D>& batches, std::size_t index) {
    auto it = std::upper_bound(batches.begin(), batches.end(), index,
                               [](std::size_t i, const Batch2D& b) { return i < b.first; });
    if (it == batches.begin()) return 0;
    --it;
    return index < it->first + it->count ? it->texture : 0;
}

// What the full-window dims a picture is drawn under do to a colour: colour * keep + add.
struct Fold {
    glm::vec3 add{0.0f};
    float keep = 1.0f;
    bool operator==(const Fold&) const = default;
};

// A 2D queue's full-window solid quads (the dims of pages and fades) are left out of the 2D
// picture. Each is applied instead, exactly, to whatever was drawn before it: to the 2D
// triangles before it as they are drawn, to the 3D view as it is composed. A dim then costs no
// pass over the window, and a fading one changes only the pixels of the triangles under it.
struct Folds {
    std::vector<std::int32_t> segment;  // per triangle: the first dim after it (into `folds`), -1 for a dim
    std::vector<Fold> folds;            // folds[i]: dims i onwards; folds[0] is the 3D view's
};

// Whether triangles `t` and `t + 1` of `vertices` are one solid quad, as Draw2D::submitQuad
// lays it, over all of a `size` picture, in one colour a blend gives exactly.
bool isDim(const std::vector<Vertex2D>& vertices, std::size_t t, const glm::vec2& size) {
    const Vertex2D* v = &vertices[t * 3];
    const glm::vec4 c = v[0].color;
    for (int k = 1; k < 6; ++k) {
        if (v[k].color != c) return false;
    }
    if (!(glm::all(glm::greaterThanEqual(c, glm::vec4(0.0f))) && glm::all(glm::lessThanEqual(c, glm::vec4(1.0f))))) {
        return false;
    }
    const glm::vec2 tl = v[0].position;
    const glm::vec2 br = v[2].position;
    return v[1].position == glm::vec2(br.x, tl.y) && v[3].position == tl && v[4].position == br &&
           v[5].position == glm::vec2(tl.x, br.y) && tl.x <= 0.0f && tl.y <= 0.0f && br.x >= size.x && br.y >= size.y;
}

// The dims of `queue` (none when `fold` is false: they are then drawn as they come).
void foldsOf(const Draw2DQueue& queue, const glm::ivec2& drawable, bool fold, Folds& out) {
    const std::vector<Vertex2D>& vertices = queue.vertices;
    const std::size_t count = vertices.size() / 3;
    const glm::vec2 size(drawable);
    out.segment.assign(count, 0);
    out.folds.assign(1, Fold{});
    std::vector<glm::vec4> dims;
    for (std::size_t t = 0; t < count; ++t) {
        if (fold && t + 1 < count && isDim(vertices, t, size) && textureAt(queue.batches, t * 3) == 0 &&
            textureAt(queue.batches, t * 3 + 3) == 0) {
            out.segment[t] = out.segment[t + 1] = -1;
            dims.push_back(vertices[t * 3].color);
            ++t;
            continue;
        }
        out.segment[t] = static_cast<std::int32_t>(dims.size());
    }
    // From the last dim back: dim i, then all the later ones.
    out.folds.assign(dims.size() + 1, Fold{});
    for (std::size_t i = dims.size(); i-- > 0;) {
        const Fold& later = out.folds[i + 1];
        const glm::vec4& c = dims[i];
        out.folds[i].keep = (1.0f - c.w) * later.keep;
        out.folds[i].add = glm::vec3(c) * (c.w * later.keep) + later.add;
    }
}

// The rectangles of the `drawable`-sized grid's cells that a visible triangle of `vertices`
// (2D layout, pixels, y down), dims left out, may touch, by its bounding box: each cell row's runs as two
// triangles, with the coordinates of a bottom-up picture of the drawable's size.
void coverOf(const std::vector<Vertex2D>& vertices, const Folds& folds, const glm::ivec2& drawable,
             std::vector<Vertex2D>& out) {
    out.clear();
    const int cols = (drawable.x + kCoverCell - 1) / kCoverCell;
    const int rows = (drawable.y + kCoverCell - 1) / kCoverCell;
    if (cols <= 0 || rows <= 0) return;
    std::vector<std::uint8_t> marked(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    const glm::vec2 size(drawable);
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
        if (folds.segment[i / 3] < 0) continue;  // a dim: composed with the 3D view
        const Vertex2D& a = vertices[i];
        const Vertex2D& b = vertices[i + 1];
        const Vertex2D& c = vertices[i + 2];
        // A triangle without alpha at any corner leaves the picture as it is.
        if (!(a.color.w > 0.0f || b.color.w > 0.0f || c.color.w > 0.0f)) continue;
        const glm::vec2 lo = glm::min(a.position, glm::min(b.position, c.position));
        const glm::vec2 hi = glm::max(a.position, glm::max(b.position, c.position));
        // Off the window (or not a number): nothing to lay in.
        if (!(hi.x >= 0.0f && hi.y >= 0.0f && lo.x <= size.x && lo.y <= size.y)) continue;
        const int x0 = std::clamp(static_cast<int>(std::floor(lo.x)) / kCoverCell, 0, cols - 1);
        const int y0 = std::clamp(static_cast<int>(std::floor(lo.y)) / kCoverCell, 0, rows - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor(std::min(hi.x, size.x))) / kCoverCell, 0, cols - 1);
        const int y1 = std::clamp(static_cast<int>(std::floor(std::min(hi.y, size.y))) / kCoverCell, 0, rows - 1);
        for (int y = y0; y <= y1; ++y) {
            std::fill_n(marked.begin() + static_cast<std::ptrdiff_t>(y * cols + x0), x1 - x0 + 1, std::uint8_t{1});
        }
    }
    const auto corner = [&](int x, int y) {
        const glm::vec2 p(static_cast<float>(std::min(x, drawable.x)), static_cast<float>(std::min(y, drawable.y)));
        Vertex2D v;
        v.position = p;
        v.uv = glm::vec2(p.x / size.x, 1.0f - p.y / size.y);
        return v;
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols;) {
            if (!marked[static_cast<std::size_t>(y * cols + x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < cols && marked[static_cast<std::size_t>(y * cols + end)]) ++end;
            const Vertex2D tl = corner(x * kCoverCell, y * kCoverCell);
            const Vertex2D tr = corner(end * kCoverCell, y * kCoverCell);
            const Vertex2D bl = corner(x * kCoverCell, (y + 1) * kCoverCell);
            const Vertex2D br = corner(end * kCoverCell, (y + 1) * kCoverCell);
            out.insert(out.end(), {tl, tr, br, tl, br, bl});
            x = end;
        }
    }
}

}  // namespace

struct GlBackend::Impl {
    struct GlMesh {
        std::weak_ptr<const Mesh> mesh;
        std::uint32_t revision = 0;
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLsizei indexCount = 0;
    };
    struct GlTexture {
        GLuint id = 0;
        std::uint32_t revision = 0;
        glm::ivec2 size{0};  // of the GL texture's storage
    };

    GLuint litProgram = 0;        // transparent surfaces
    GLuint litOpaqueProgram = 0;  // opaque surfaces and the ground (OPAQUE)
    GLuint billboardProgram = 0;
    GLuint program2D = 0;
    GLuint billboardVao = 0;
    GLuint billboardVbo = 0;
    GLuint vao2D = 0;
    GLuint vbo2D = 0;
    GLuint whiteTexture = 0;
    std::unordered_map<std::uint32_t, GlMesh> meshes;
    std::unordered_map<TextureId, GlTexture> textures;
    DrawListBuilder drawListBuilder;
    // One camera of the frame as prepareCamera found it: what drawCamera then does with GL.
    struct Pass {
        const Camera* camera = nullptr;
        bool drawn = false;      // false: an empty rect, nothing to do
        bool keptShown = false;  // its kept picture is laid in as it is
        bool keptRedrawn = false;
        float drawnHeight = 0.0f;
        DrawList list;           // its runs (the instances went into frameInstances)
        std::uint32_t base = 0;  // where its instances start in frameInstances
    };
    std::vector<Pass> passes;  // reused from frame to frame (their lists keep their memory)
    std::size_t passCount = 0;
    std::size_t nextPass = 0;
    const Pass* pass = nullptr;                // the camera being drawn
    std::vector<DrawInstance> frameInstances;  // every camera's, uploaded once a frame
    GLuint instanceBuffer = 0;
    std::vector<BillboardVertex> billboard;
    std::vector<std::pair<float, const ParticleEmitter::Particle*>> sortedParticles;
    std::uint64_t frames = 0;
    GLsync frameFence = nullptr;           // end of the last presented frame's GL work
    std::uint32_t unflushedTriangles = 0;  // mesh triangles sent since the last flush

    // An offscreen picture: a colour texture and, for 3D, a depth renderbuffer.
    struct Target {
        GLuint fbo = 0;
        GLuint color = 0;
        GLuint depth = 0;
        glm::ivec2 size{0};
    };
    Target scene;  // the 3D view at the render scale
    Target layer;  // the 2D drawing over a reduced 3D view, premultiplied
    // What `layer` shows: the queue it was drawn from and the revisions of the textures it used.
    std::vector<Vertex2D> layerVertices;
    std::vector<Batch2D> layerBatches;
    std::vector<std::pair<TextureId, std::uint32_t>> layerTextures;
    bool layerValid = false;
    glm::ivec2 layerSize{0};      // the drawable it was drawn for
    Folds layerFolds;             // its dims, composed with the 3D view
    Folds queueFolds;             // this frame's queue's, while the picture is drawn anew
    std::vector<Vertex2D> cover;  // coverOf the kept picture, as uploaded to coverVbo
    bool smoothUpscale = true;    // this frame's reduced picture is filtered when stretched, else pixels repeat
    // Kept pictures of cameras that are redrawn every few frames.
    struct KeptView {
        Target target;
        bool valid = false;
        std::uint64_t drawnFrame = 0;
        std::uint64_t gridStamp = 0;  // the grid's stamp when it was drawn
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::mat4 projection{1.0f};
        glm::vec4 background{0.0f};
        std::uint32_t mask = 0;
    };
    std::unordered_map<const Camera*, KeptView> kept;
    GLuint opaqueCopyProgram = 0;  // a picture stretched over the viewport, opaque
    GLuint layerCopyProgram = 0;   // rectangles of the 2D picture, blended
    GLuint composeProgram = 0;     // both pictures in one pass
    GLint opaqueCopyTexture = -1, composeScene = -1, composeLayer = -1;
    // The programs of the passes into the window (the stretch, nearest and filtered, and the 2D
    // picture's blend): the copies above, or their red-blue swapped twins where the window needs
    // them (probeWindowOrder).
    struct CopyProgram {
        GLuint program = 0;
        GLint texture = -1;
        GLint screen = -1;
        GLint fold = -1;  // uFold of a stretch (the 2D picture's dims), -1 for a blend
    };
    CopyProgram windowStretch[2];  // [filtered]
    CopyProgram windowLayer;
    CopyProgram stretchSwapped, layerSwapped;
    // The passes under full-window dims (see Folds): the 2D drawing, the stretch (plain and
    // red-blue swapped) and the one-pass compose; `ready` once all are linked (else dims are drawn).
    struct FoldPrograms {
        bool ready = false;
        CopyProgram draw2D, stretch, stretchSwapped, compose;
        CopyProgram window[2];  // the stretch that shows right in the window, [filtered] (probeWindowOrder)
        GLint composeLayer = -1;
    } fold;
    // Where the 2D picture has pixels: rectangles (two triangles each, 2D layout, y down) of the
    // cells of a coarse grid that some 2D triangle touches, made when the picture is redrawn.
    GLuint coverVao = 0;
    GLuint coverVbo = 0;
    GLsizei coverVertices = 0;
    float coverShare = 0.0f;      // of the window
    bool sceneOffscreen = false;  // this frame's cameras draw into `scene`
    bool targetFailed = false;    // an offscreen picture could not be made (logged once)
    bool nativeOrder = false;     // offscreen pictures are kept in BGRA order (desktop GL)
    bool reportedNoScene = false;
    glm::vec2 viewScale{1.0f};  // scene pixels per drawable pixel this frame
    bool fenceFailed = false;   // a wait failed once (logged); fences are then left alone

    struct LitUniforms {
        GLint viewProj = -1, cameraPos = -1, cameraForward = -1, lightDir = -1, lightColor = -1, ambient = -1,
              fogColor = -1, fog = -1;
    } lit, litOpaque;
    struct BillboardUniforms {
        GLint viewProj = -1, cameraPos = -1, soft = -1, additive = -1, fogColor = -1, fog = -1;
    } bb;
    GLint screen2D = -1;
    GLint texture2D = -1;

    GlMesh* meshFor(const std::shared_ptr<const Mesh>& mesh);
    bool ensureTarget(Target& target, const glm::ivec2& size, bool depth);
    // Draws what a camera sees into the bound framebuffer, whose viewport and clear are done.
    void drawContents(const Camera& camera, Renderer& renderer, RenderStats& stats);
    // Where a camera looks from, read once for its passes.
    struct CameraView {
        glm::mat4 viewProj{1.0f};
        glm::vec3 position{0.0f};
        glm::vec3 right{1.0f, 0.0f, 0.0f};
        glm::vec3 up{0.0f, 1.0f, 0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
    };
    static CameraView viewOf(const Camera& camera);
    // The passes of drawContents, in order: opaque meshes and the ground layers; line ribbons;
    // transparent meshes; particles. Each leaves depth writes and blending as the next expects.
    void drawMeshes(Renderer& renderer, const CameraView& view, RenderStats& stats);
    void drawLines(const Camera& camera, Renderer& renderer, const CameraView& view, RenderStats& stats);
    void drawTransparent(RenderStats& stats);
    void drawParticles(const Camera& camera, Renderer& renderer, const CameraView& view, RenderStats& stats);
    // drawCamera's steps: the camera's viewport in the picture drawn into (x, y, w, h), and its
    // clear within that viewport.
    glm::ivec4 viewportOf(const glm::vec4& pixelRect) const;
    static void clearCamera(const Camera& camera, const glm::ivec4& viewport);
    // Lays a camera's kept picture (redrawn first if due) into the frame at `view` (x, y, w, h);
    // false when no picture can be kept.
    bool drawKept(const Camera& camera, Renderer& renderer, RenderStats& stats, const glm::ivec4& view);
    // Whether a camera's kept picture (with `size`) must be drawn anew this frame.
    bool keptIsStale(const Camera& camera, const Renderer& renderer, const glm::ivec2& size);
    // `bytes` of `data` into `buffer`'s fresh storage, through a mapping: where GL calls run on
    // a thread of their own, data handed over with the call goes through its command queue, and
    // that much of it makes the game wait until everything queued before it is done.
    static void mappedUpload(GLenum target, GLuint buffer, const void* data, std::size_t bytes, GLenum usage);
    // The frame's instances into instanceBuffer, in one go.
    void uploadInstances();
    // The 2D queue's vertices, and where the kept 2D picture is to be redrawn its cover, uploaded
    // with the instances (staged2D, stagedCover) instead of behind the frame's 3D drawing.
    void stage2D(const Draw2DQueue& queue, const glm::ivec2& drawable);
    bool staged2D = false;
    bool stagedCover = false;
    static void releaseTarget(Target& target);
    // Draws the queue into the bound framebuffer; with `folds`, its dims left out and applied
    // to what is under them instead (for the kept 2D picture).
    void drawQueue(Draw2DQueue& queue, const glm::ivec2& drawable, RenderStats& stats, const Folds* folds = nullptr);
    bool layerShows(const Draw2DQueue& queue, const glm::ivec2& drawable) const;
    // Where the kept picture would differ from `queue` (with `folds`, its dims) drawn anew
    // (x0, y0, x1, y1, pixels, y down); false when it cannot be told.
    bool changedArea(const Draw2DQueue& queue, const Folds& folds, const glm::ivec2& drawable, glm::ivec4& area) const;
    void probeWindowOrder();
    bool windowShows(const glm::u8vec4& colour) const;
    void stretchInto(const CopyProgram& copy, const Target& picture, GLint filter, const glm::ivec2& window);
    // The viewport-covering quad of a stretch into `window`; filtered, its inner part and its
    // edges in separate scissored draws (see kStretchEdge). Leaves the scissor test off.
    static void drawStretchQuad(const glm::ivec2& window, bool filtered);
    void rememberLayer(const Draw2DQueue& queue, const glm::ivec2& drawable);
    void drawRuns(const std::vector<DrawRun>& runs, RenderStats& stats);  // runs of `pass`
    void setFogUniforms(GLint fogColorLoc, GLint fogLoc, const RenderSettings& s);
    // Makes `program` current with the camera's view and the scene's light and fog.
    void useLit(GLuint program, const LitUniforms& u, const CameraView& view, const RenderSettings& settings);
    GLuint textureFor(TextureId id, Texture2D& tex, RenderStats& stats);
    void purgeExpiredMeshes();
};

GlBackend::GlBackend() : m(std::make_unique<Impl>()) {}

GlBackend::~GlBackend() {
    if (m->frameFence) glDeleteSync(m->frameFence);
    Impl::releaseTarget(m->scene);
    Impl::releaseTarget(m->layer);
    for (auto& [camera, view] : m->kept) Impl::releaseTarget(view.target);
    if (m->opaqueCopyProgram) glDeleteProgram(m->opaqueCopyProgram);
    if (m->layerCopyProgram) glDeleteProgram(m->layerCopyProgram);
    if (m->stretchSwapped.program) glDeleteProgram(m->stretchSwapped.program);
    if (m->layerSwapped.program) glDeleteProgram(m->layerSwapped.program);
    if (m->composeProgram) glDeleteProgram(m->composeProgram);
    for (GLuint p :
         {m->fold.draw2D.program, m->fold.stretch.program, m->fold.stretchSwapped.program, m->fold.compose.program}) {
        if (p) glDeleteProgram(p);
    }
    if (m->coverVao) glDeleteVertexArrays(1, &m->coverVao);
    if (m->coverVbo) glDeleteBuffers(1, &m->coverVbo);
    for (auto& [id, gm] : m->meshes) {
        glDeleteVertexArrays(1, &gm.vao);
        glDeleteBuffers(1, &gm.vbo);
        glDeleteBuffers(1, &gm.ibo);
    }
    if (m->instanceBuffer) glDeleteBuffers(1, &m->instanceBuffer);
    for (auto& [id, t] : m->textures) glDeleteTextures(1, &t.id);
    if (m->whiteTexture) glDeleteTextures(1, &m->whiteTexture);
    if (m->billboardVao) glDeleteVertexArrays(1, &m->billboardVao);
    if (m->billboardVbo) glDeleteBuffers(1, &m->billboardVbo);
    if (m->vao2D) glDeleteVertexArrays(1, &m->vao2D);
    if (m->vbo2D) glDeleteBuffers(1, &m->vbo2D);
    if (m->litProgram) glDeleteProgram(m->litProgram);
    if (m->litOpaqueProgram) glDeleteProgram(m->litOpaqueProgram);
    if (m->billboardProgram) glDeleteProgram(m->billboardProgram);
    if (m->program2D) glDeleteProgram(m->program2D);
}

bool GlBackend::init() {
    m->nativeOrder = epoxy_is_desktop_gl();
    m->litProgram = linkProgram(kLitVertex, kLitFragment);
    m->litOpaqueProgram = linkProgram(opaqueOf(kLitVertex).c_str(), opaqueOf(kLitFragment).c_str());
    m->billboardProgram = linkProgram(kBillboardVertex, kBillboardFragment);
    m->program2D = linkProgram(k2DVertex, k2DFragment);
    m->opaqueCopyProgram = linkProgram(kComposeVertex, kOpaqueCopyFragment);
    m->layerCopyProgram = linkProgram(k2DVertex, kLayerCopyFragment);
    m->composeProgram = linkProgram(kComposeVertex, kComposeFragment);
    if (!m->litProgram || !m->litOpaqueProgram || !m->billboardProgram || !m->program2D || !m->opaqueCopyProgram ||
        !m->layerCopyProgram || !m->composeProgram) {
        return false;
    }
    const GLuint folded2D = linkProgram(k2DVertex, underDims(k2DFragment).c_str());
    const GLuint foldedStretch = linkProgram(kComposeVertex, underDims(kOpaqueCopyFragment).c_str());
    const GLuint foldedCompose = linkProgram(kComposeVertex, kComposeFoldFragment);
    const GLuint foldedStretchSwapped =
        m->nativeOrder ? linkProgram(kComposeVertex, redBlueSwapped(underDims(kOpaqueCopyFragment)).c_str()) : 0;
    if (m->nativeOrder) {
        m->stretchSwapped.program = linkProgram(kComposeVertex, redBlueSwapped(kOpaqueCopyFragment).c_str());
        m->layerSwapped.program = linkProgram(k2DVertex, redBlueSwapped(kLayerCopyFragment).c_str());
        if (!m->stretchSwapped.program || !m->layerSwapped.program) m->nativeOrder = false;
    }
    // Every program is linked: the compiler's own tables (the built-in function library, a few
    // MB in software GL) are not needed again. Core in GL ES 2.0+ and GL 4.1+ (or through
    // ARB_ES2_compatibility); a context without it just keeps them.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) {
        glReleaseShaderCompiler();
    }
    m->composeScene = glGetUniformLocation(m->composeProgram, "uScene");
    m->composeLayer = glGetUniformLocation(m->composeProgram, "uLayer");
    m->opaqueCopyTexture = glGetUniformLocation(m->opaqueCopyProgram, "uTexture");
    const auto copyOf = [](GLuint program) {
        return Impl::CopyProgram{program, glGetUniformLocation(program, "uTexture"),
                                 glGetUniformLocation(program, "uScreen"), glGetUniformLocation(program, "uFold")};
    };
    m->windowStretch[0] = m->windowStretch[1] = copyOf(m->opaqueCopyProgram);
    m->windowLayer = copyOf(m->layerCopyProgram);
    if (m->nativeOrder) {
        m->stretchSwapped = copyOf(m->stretchSwapped.program);
        m->layerSwapped = copyOf(m->layerSwapped.program);
    }
    Impl::FoldPrograms& f = m->fold;
    f.draw2D = copyOf(folded2D);
    f.stretch = copyOf(foldedStretch);
    f.stretchSwapped = copyOf(foldedStretchSwapped);
    f.compose = copyOf(foldedCompose);
    f.compose.texture = glGetUniformLocation(foldedCompose, "uScene");
    f.composeLayer = glGetUniformLocation(foldedCompose, "uLayer");
    f.window[0] = f.window[1] = f.stretch;
    f.ready = folded2D && foldedStretch && foldedCompose && (!m->nativeOrder || foldedStretchSwapped);

    const auto litOf = [](GLuint program) {
        Impl::LitUniforms l;
        l.viewProj = glGetUniformLocation(program, "uViewProj");
        l.cameraPos = glGetUniformLocation(program, "uCameraPos");
        l.cameraForward = glGetUniformLocation(program, "uCameraForward");
        l.lightDir = glGetUniformLocation(program, "uLightDir");
        l.lightColor = glGetUniformLocation(program, "uLightColor");
        l.ambient = glGetUniformLocation(program, "uAmbient");
        l.fogColor = glGetUniformLocation(program, "uFogColor");
        l.fog = glGetUniformLocation(program, "uFog");
        return l;
    };
    m->lit = litOf(m->litProgram);
    m->litOpaque = litOf(m->litOpaqueProgram);
    auto& b = m->bb;
    b.viewProj = glGetUniformLocation(m->billboardProgram, "uViewProj");
    b.cameraPos = glGetUniformLocation(m->billboardProgram, "uCameraPos");
    b.soft = glGetUniformLocation(m->billboardProgram, "uSoft");
    b.additive = glGetUniformLocation(m->billboardProgram, "uAdditive");
    b.fogColor = glGetUniformLocation(m->billboardProgram, "uFogColor");
    b.fog = glGetUniformLocation(m->billboardProgram, "uFog");
    m->screen2D = glGetUniformLocation(m->program2D, "uScreen");
    m->texture2D = glGetUniformLocation(m->program2D, "uTexture");

    glGenVertexArrays(1, &m->billboardVao);
    glGenBuffers(1, &m->billboardVbo);
    glBindVertexArray(m->billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, m->billboardVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                          reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                          reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                          reinterpret_cast<void*>(offsetof(BillboardVertex, color)));

    // The 2D queue's vertices and the compose passes' window cover share one layout; the cover
    // has no use for the colour.
    const auto vertexArray2D = [](GLuint& vao, GLuint& vbo, bool colour) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<void*>(offsetof(Vertex2D, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
        if (!colour) return;
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    };
    vertexArray2D(m->vao2D, m->vbo2D, true);
    vertexArray2D(m->coverVao, m->coverVbo, false);
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m->whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m->probeWindowOrder();

    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        logError("render", "GL error 0x{:x} while setting up the renderer", err);
        return false;
    }
    return true;
}

void GlBackend::Impl::stretchInto(const CopyProgram& copy, const Target& picture, GLint filter,
                                  const glm::ivec2& window) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.x, window.y);
    glDisable(GL_BLEND);
    glUseProgram(copy.program);
    glUniform1i(copy.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture.color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(vao2D);
    drawStretchQuad(window, filter != GL_NEAREST);
}

void GlBackend::Impl::drawStretchQuad(const glm::ivec2& window, bool filtered) {
    const int e = kStretchEdge;
    if (!filtered || window.x <= 4 * e || window.y <= 4 * e) {
        glDisable(GL_SCISSOR_TEST);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        return;
    }
    // The same quad each time, so every pixel gets the same texture coordinate as in one draw.
    // The inner part ends on a multiple of 4 pixels: the row path fetches in groups of four.
    const int right = (window.x - e) / 4 * 4;
    const int top = window.y - e;
    const std::array<glm::ivec4, 5> parts = {glm::ivec4(e, e, right - e, top - e),  // x, y, w, h
                                             glm::ivec4(0, 0, window.x, e),
                                             glm::ivec4(0, top, window.x, window.y - top), glm::ivec4(0, e, e, top - e),
                                             glm::ivec4(right, e, window.x - right, top - e)};
    glEnable(GL_SCISSOR_TEST);
    for (const glm::ivec4& r : parts) {
        glScissor(r.x, r.y, r.z, r.w);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glDisable(GL_SCISSOR_TEST);
}

bool GlBackend::Impl::windowShows(const glm::u8vec4& colour) const {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2];
    const int h = viewport[3];
    // The corners and the middle: the window's edges may fall inside the driver's tiles.
    const glm::ivec2 points[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}};
    for (const glm::ivec2& p : points) {
        glm::u8vec4 px(0);
        glReadPixels(p.x, p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px[0]);
        if (glm::any(glm::greaterThan(glm::abs(glm::ivec3(px) - glm::ivec3(colour)), glm::ivec3(2)))) return false;
    }
    return true;
}

void GlBackend::Impl::probeWindowOrder() {
    // Offscreen pictures in BGRA order are copied into the window on software GL's row-copy path,
    // which in llvmpipe (Mesa 22) moves the bytes as they are even though the window keeps RGBA:
    // red and blue come out exchanged. Its per-pixel path converts, and other drivers may do
    // either. So each pass into the window is tried once, here, with a picture of known colours,
    // and given the program (plain or swapped) that shows them right; if neither does, the
    // pictures are kept in RGBA order, which every path copies correctly.
    if (!nativeOrder) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const glm::ivec2 window(std::max(viewport[2], 1), std::max(viewport[3], 1));
    Target picture;
    if (!ensureTarget(picture, glm::max(window / 2, glm::ivec2(1)), false)) {
        targetFailed = false;  // the frame's own pictures get their own try
        nativeOrder = false;
        return;
    }
    const glm::u8vec4 red(255, 0, 0, 255);
    const glm::u8vec4 blue(0, 0, 255, 255);
    const auto fill = [&picture](const glm::vec4& c) {
        glBindFramebuffer(GL_FRAMEBUFFER, picture.fbo);
        glViewport(0, 0, picture.size.x, picture.size.y);
        glClearColor(c.x, c.y, c.z, c.w);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const CopyProgram plainStretch = windowStretch[0];
    const CopyProgram plainLayer = windowLayer;
    // The first of a stretch's two programs that lays the red picture into the window as red.
    const auto showingRed = [&](const CopyProgram& swapped, const CopyProgram& plain,
                                GLint filter) -> const CopyProgram* {
        for (const CopyProgram* copy : {&swapped, &plain}) {
            if (copy->fold >= 0) {
                glUseProgram(copy->program);
                glUniform4f(copy->fold, 0.0f, 0.0f, 0.0f, 1.0f);
            }
            stretchInto(*copy, picture, filter, window);
            if (windowShows(red)) return copy;
        }
        return nullptr;
    };
    bool found = true;
    fill({1.0f, 0.0f, 0.0f, 1.0f});
    for (int filtered = 0; filtered < 2 && found; ++filtered) {
        const CopyProgram* shown = showingRed(stretchSwapped, plainStretch, filtered ? GL_LINEAR : GL_NEAREST);
        found = shown != nullptr;
        if (found) windowStretch[filtered] = *shown;
    }
    // The stretch under dims computes, so it may take the other path than the plain copy;
    // without one that shows right, the dims are drawn into the 2D picture.
    for (int filtered = 0; filtered < 2 && found && fold.ready; ++filtered) {
        const CopyProgram* shown = showingRed(fold.stretchSwapped, fold.stretch, filtered ? GL_LINEAR : GL_NEAREST);
        fold.ready = shown != nullptr;
        if (fold.ready) fold.window[filtered] = *shown;
    }
    if (found) {
        // The 2D picture's blend: opaque blue over the red window, as premultiplied colour.
        const std::array<Vertex2D, 6> quad = {
            Vertex2D{{0.0f, 0.0f}, {0.0f, 1.0f}, glm::vec4(1.0f)},
            Vertex2D{{static_cast<float>(window.x), 0.0f}, {1.0f, 1.0f}, glm::vec4(1.0f)},
            Vertex2D{{static_cast<float>(window.x), static_cast<float>(window.y)}, {1.0f, 0.0f}, glm::vec4(1.0f)},
            Vertex2D{{0.0f, 0.0f}, {0.0f, 1.0f}, glm::vec4(1.0f)},
            Vertex2D{{static_cast<float>(window.x), static_cast<float>(window.y)}, {1.0f, 0.0f}, glm::vec4(1.0f)},
            Vertex2D{{0.0f, static_cast<float>(window.y)}, {0.0f, 0.0f}, glm::vec4(1.0f)}};
        glBindBuffer(GL_ARRAY_BUFFER, coverVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(quad)), quad.data(), GL_STATIC_DRAW);
        found = false;
        for (const CopyProgram& copy : {layerSwapped, plainLayer}) {
            fill({1.0f, 0.0f, 0.0f, 1.0f});
            stretchInto(windowStretch[0], picture, GL_NEAREST, window);
            fill({0.0f, 0.0f, 1.0f, 1.0f});
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, window.x, window.y);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glUseProgram(copy.program);
            glUniform1i(copy.texture, 0);
            glUniform2f(copy.screen, static_cast<float>(window.x), static_cast<float>(window.y));
            glBindTexture(GL_TEXTURE_2D, picture.color);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBindVertexArray(coverVao);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            glDisable(GL_BLEND);
            if (windowShows(blue)) {
                windowLayer = copy;
                found = true;
                break;
            }
        }
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_DEPTH_TEST);
    releaseTarget(picture);
    if (!found) {
        nativeOrder = false;
        windowStretch[0] = windowStretch[1] = plainStretch;
        fold.window[0] = fold.window[1] = fold.stretch;
        windowLayer = plainLayer;
        logInfo("render", "offscreen pictures kept in RGBA order (no copy into the window showed BGRA right)");
        return;
    }
    const bool swapped = windowStretch[0].program == stretchSwapped.program;
    logInfo("render", "offscreen pictures kept in BGRA order{}",
            swapped ? "; the window takes them red-blue swapped" : "");
}

GlBackend::Impl::GlMesh* GlBackend::Impl::meshFor(const std::shared_ptr<const Mesh>& mesh) {
    GlMesh& gm = meshes[mesh->id()];
    if (gm.vao && gm.revision == mesh->revision()) return &gm;
    if (!gm.vao) {
        glGenVertexArrays(1, &gm.vao);
        glGenBuffers(1, &gm.vbo);
        glGenBuffers(1, &gm.ibo);
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        // Per-instance attributes: where they start in the shared instance buffer is set per run.
        for (GLuint i = 2; i < 8; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    } else {
        glBindVertexArray(gm.vao);
    }
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(MeshVertex)),
                 mesh->vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                 mesh->indices().data(), GL_STATIC_DRAW);
    gm.indexCount = static_cast<GLsizei>(mesh->indices().size());
    gm.revision = mesh->revision();
    gm.mesh = mesh;
    glBindVertexArray(0);
    return &gm;
}

void GlBackend::Impl::purgeExpiredMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.mesh.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void GlBackend::Impl::drawRuns(const std::vector<DrawRun>& runs, RenderStats& stats) {
    for (const DrawRun& run : runs) {
        GlMesh* gm = meshFor(run.mesh);
        if (!gm || run.count == 0 || gm->indexCount == 0) continue;
        glBindVertexArray(gm->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const auto trianglesEach = static_cast<std::uint32_t>(gm->indexCount / 3);
        // In pieces of at most kFlushTriangles, each handed to the rasteriser as soon as it is in.
        const std::uint32_t perPiece = std::max<std::uint32_t>(1u, kFlushTriangles / std::max(trianglesEach, 1u));
        for (std::uint32_t done = 0; done < run.count;) {
            const std::uint32_t count = std::min(perPiece, run.count - done);
            const std::size_t base = static_cast<std::size_t>(pass->base + run.first + done) * sizeof(DrawInstance);
            for (GLuint i = 0; i < 4; ++i) {
                glVertexAttribPointer(
                    2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                    reinterpret_cast<void*>(base + offsetof(DrawInstance, model) + sizeof(glm::vec4) * i));
            }
            glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + offsetof(DrawInstance, emissive)));
            glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(count));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(trianglesEach * count);
            unflushedTriangles += trianglesEach * count;
            if (unflushedTriangles >= kFlushTriangles) {
                glFlush();
                unflushedTriangles = 0;
            }
            done += count;
        }
    }
}

void GlBackend::Impl::useLit(GLuint program, const LitUniforms& u, const CameraView& view,
                             const RenderSettings& settings) {
    Light* light = Light::main();
    const glm::vec3 lightDir = light ? light->direction() : glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
    const glm::vec3 lightColor = light ? light->color() * light->intensity() : glm::vec3(0.0f);
    glUseProgram(program);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &view.viewProj[0][0]);
    glUniform3f(u.cameraPos, view.position.x, view.position.y, view.position.z);
    glUniform3f(u.cameraForward, view.forward.x, view.forward.y, view.forward.z);
    glUniform3f(u.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(u.lightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(u.ambient, settings.ambientColor.x, settings.ambientColor.y, settings.ambientColor.z);
    setFogUniforms(u.fogColor, u.fog, settings);
}

void GlBackend::Impl::setFogUniforms(GLint fogColorLoc, GLint fogLoc, const RenderSettings& s) {
    glUniform3f(fogColorLoc, s.fogColor.x, s.fogColor.y, s.fogColor.z);
    glUniform3f(fogLoc, s.fogStart, s.fogEnd, s.fog ? 1.0f : 0.0f);
}

void GlBackend::Impl::releaseTarget(Target& target) {
    if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
    if (target.color) glDeleteTextures(1, &target.color);
    if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    target = Target{};
}

bool GlBackend::Impl::ensureTarget(Target& target, const glm::ivec2& size, bool depth) {
    if (target.fbo && target.size == size) return true;
    releaseTarget(target);
    glGenFramebuffers(1, &target.fbo);
    glGenTextures(1, &target.color);
    glBindTexture(GL_TEXTURE_2D, target.color);
    // Desktop GL is asked for an unsized RGBA picture in BGRA order, which software GL then keeps
    // in its native byte order: copying, stretching or blending such a picture with a nearest
    // sampler (the compose passes, a kept camera's picture) runs on its row-copy path instead of
    // its per-pixel shader. GLES has no BGRA upload in its core.
    if (nativeOrder) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    if (depth) {
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logWarn("render", "no {}x{} offscreen picture (framebuffer status 0x{:x}); drawing at full size", size.x,
                size.y, status);
        releaseTarget(target);
        targetFailed = true;
        return false;
    }
    target.size = size;
    return true;
}

namespace {

// The 3D view's picture: `scale` times the drawable, at least a pixel.
glm::ivec2 scenePictureSize(const glm::ivec2& drawable, float scale) {
    return glm::max(glm::ivec2(glm::round(glm::vec2(drawable) * scale)), glm::ivec2(1));
}

}  // namespace

void GlBackend::beginPrepare(const glm::ivec2& drawable, float scale) {
    ++m->frames;
    m->passCount = 0;
    m->nextPass = 0;
    m->frameInstances.clear();
    // As beginFrame will have it, unless the picture cannot be made this once.
    const glm::ivec2 size = scenePictureSize(drawable, scale);
    m->viewScale = glm::vec2(m->targetFailed ? drawable : size) / glm::max(glm::vec2(drawable), glm::vec2(1.0f));
}

void GlBackend::prepareCamera(const Camera& camera, Renderer& renderer, RenderStats& stats) {
    if (m->passCount == m->passes.size()) m->passes.emplace_back();
    Impl::Pass& p = m->passes[m->passCount++];
    p.camera = &camera;
    p.keptShown = p.keptRedrawn = false;
    p.list.clear();
    const glm::vec4 r = camera.pixelRect();
    p.drawn = std::lround(r.z) > 0 && std::lround(r.w) > 0;
    if (!p.drawn) return;
    ++stats.cameras;
    const glm::ivec4 viewport = m->viewportOf(r);
    // Sizes on screen (what is too small to draw, which stand-in is drawn) are counted in the
    // pixels of the picture drawn into: at a reduced render scale a detail shows no more than it
    // would at that size in a full-size picture.
    p.drawnHeight = static_cast<float>(viewport.w);
    if (camera.redrawInterval() > 1 && camera.clearFlags() == CameraClearFlags::Color) {
        p.keptRedrawn = m->keptIsStale(camera, renderer, {viewport.z, viewport.w});
        p.keptShown = !p.keptRedrawn;
        if (p.keptShown) return;
    }
    m->drawListBuilder.build(DrawView::of(camera, p.drawnHeight), renderer.grid(), renderer.settings(), p.list, stats);
    p.base = static_cast<std::uint32_t>(m->frameInstances.size());
    // The first camera's instances are taken over as they are (the list keeps the frame's old
    // memory for its next build); later cameras' follow them.
    if (m->frameInstances.empty()) {
        std::swap(m->frameInstances, p.list.instances);
    } else {
        m->frameInstances.insert(m->frameInstances.end(), p.list.instances.begin(), p.list.instances.end());
    }
}

void GlBackend::Impl::mappedUpload(GLenum target, GLuint buffer, const void* data, std::size_t bytes, GLenum usage) {
    glBindBuffer(target, buffer);
    const auto size = static_cast<GLsizeiptr>(bytes);
    glBufferData(target, size, nullptr, usage);
    if (bytes == 0) return;  // nothing to map (and an empty range may not be mapped)
    if (void* mapped = glMapBufferRange(target, 0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)) {
        std::memcpy(mapped, data, bytes);
        if (glUnmapBuffer(target) == GL_TRUE) return;
    }
    glBufferData(target, size, data, usage);  // no mapping (or its contents were lost): the plain way
}

void GlBackend::Impl::uploadInstances() {
    if (frameInstances.empty()) return;
    if (!instanceBuffer) glGenBuffers(1, &instanceBuffer);
    mappedUpload(GL_ARRAY_BUFFER, instanceBuffer, frameInstances.data(), frameInstances.size() * sizeof(DrawInstance),
                 GL_STREAM_DRAW);
}

void GlBackend::Impl::stage2D(const Draw2DQueue& queue, const glm::ivec2& drawable) {
    staged2D = stagedCover = false;
    if (queue.vertices.empty()) return;
    mappedUpload(GL_ARRAY_BUFFER, vbo2D, queue.vertices.data(), queue.vertices.size() * sizeof(Vertex2D),
                 GL_STREAM_DRAW);
    staged2D = true;
    // A reduced 3D view keeps the 2D drawing as a picture; one that finishFrame will draw anew
    // gets its dims and cover now (rememberLayer then keeps them).
    if (!sceneOffscreen || scene.size == drawable || layerShows(queue, drawable)) return;
    foldsOf(queue, drawable, fold.ready, queueFolds);
    coverOf(queue.vertices, queueFolds, drawable, cover);
    mappedUpload(GL_ARRAY_BUFFER, coverVbo, cover.data(), cover.size() * sizeof(Vertex2D), GL_STATIC_DRAW);
    stagedCover = true;
}

void GlBackend::beginFrame(const glm::ivec2& drawable, float scale, bool smooth, const Draw2DQueue& queue) {
    m->smoothUpscale = smooth;
    if (m->frames % 600 == 0) m->purgeExpiredMeshes();
    m->uploadInstances();
    // The 3D view always goes into a picture of its own (the window has no depth buffer), at the
    // render scale; finishFrame copies or stretches it into the window.
    const glm::ivec2 size = scenePictureSize(drawable, scale);
    m->sceneOffscreen = !m->targetFailed && m->ensureTarget(m->scene, size, true);
    if (!m->sceneOffscreen && !m->reportedNoScene) {
        logError("render", "no offscreen picture for the 3D view: it is drawn into the window without depth");
        m->reportedNoScene = true;
    }
    if (size == drawable && m->layer.fbo) {  // at full size the 2D drawing goes straight into the window
        Impl::releaseTarget(m->layer);
        m->layerValid = false;
    }
    m->stage2D(queue, drawable);
    m->viewScale = glm::vec2(m->sceneOffscreen ? size : drawable) / glm::max(glm::vec2(drawable), glm::vec2(1.0f));
    glBindFramebuffer(GL_FRAMEBUFFER, m->sceneOffscreen ? m->scene.fbo : 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m->sceneOffscreen ? size.x : drawable.x, m->sceneOffscreen ? size.y : drawable.y);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GlBackend::Impl::layerShows(const Draw2DQueue& queue, const glm::ivec2& drawable) const {
    if (!layerValid || layerSize != drawable || layerVertices.size() != queue.vertices.size() ||
        layerBatches.size() != queue.batches.size()) {
        return false;
    }
    for (std::size_t i = 0; i < layerBatches.size(); ++i) {
        const Batch2D& a = layerBatches[i];
        const Batch2D& b = queue.batches[i];
        if (a.texture != b.texture || a.first != b.first || a.count != b.count) return false;
    }
    for (const auto& [id, revision] : layerTextures) {
        auto it = queue.textures.find(id);
        if (it == queue.textures.end() || it->second.revision != revision) return false;
    }
    return std::memcmp(layerVertices.data(), queue.vertices.data(), queue.vertices.size() * sizeof(Vertex2D)) == 0;
}

namespace {

// Grows `lo`..`hi` (pixels, y down) by the bounding box of the triangles [first, end) of
// `vertices` that can leave pixels in a `size` picture (dims, by `folds`, leave none).
void growByTriangles(const std::vector<Vertex2D>& vertices, const Folds& folds, std::size_t first, std::size_t end,
                     const glm::vec2& size, glm::vec2& lo, glm::vec2& hi) {
    for (std::size_t t = first; t < end; ++t) {
        if (folds.segment[t] < 0) continue;
        const Vertex2D* v = &vertices[t * 3];
        // A triangle without alpha at any corner leaves the picture as it is.
        if (!(v[0].color.w > 0.0f || v[1].color.w > 0.0f || v[2].color.w > 0.0f)) continue;
        const glm::vec2 a = glm::min(v[0].position, glm::min(v[1].position, v[2].position));
        const glm::vec2 b = glm::max(v[0].position, glm::max(v[1].position, v[2].position));
        // Off the picture (or not a number): no pixels, as coverOf has it.
        if (!(b.x >= 0.0f && b.y >= 0.0f && a.x <= size.x && a.y <= size.y)) continue;
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
    }
}

}  // namespace

bool GlBackend::Impl::changedArea(const Draw2DQueue& queue, const Folds& folds, const glm::ivec2& drawable,
                                  glm::ivec4& area) const {
    if (!layerValid || layerSize != drawable) return false;
    // Textures changed since the picture was drawn, with the texels that changed (x0, y0, x1, y1).
    std::vector<std::pair<TextureId, glm::ivec4>> changedTexels;
    for (const auto& [id, revision] : layerTextures) {
        auto it = queue.textures.find(id);
        if (it == queue.textures.end()) return false;
        const Texture2D& tex = it->second;
        if (tex.revision == revision) continue;
        // Made anew at another size, or changed where it cannot be told: any triangle may differ.
        auto gl = textures.find(id);
        if (gl == textures.end() || gl->second.size != glm::ivec2(tex.width, tex.height) ||
            tex.dirtyTop >= tex.dirtyBottom || tex.dirtyLeft >= tex.dirtyRight) {
            return false;
        }
        changedTexels.emplace_back(id, glm::ivec4(tex.dirtyLeft, tex.dirtyTop, tex.dirtyRight, tex.dirtyBottom));
    }
    const std::vector<Vertex2D>& was = layerVertices;
    const std::vector<Vertex2D>& now = queue.vertices;
    const std::size_t wasCount = was.size() / 3;
    const std::size_t nowCount = now.size() / 3;
    const auto same = [&](std::size_t a, std::size_t b) {
        return std::memcmp(&was[a * 3], &now[b * 3], 3 * sizeof(Vertex2D)) == 0 &&
               textureAt(layerBatches, a * 3) == textureAt(queue.batches, b * 3);
    };
    // The triangles both queues start with and end with, drawn alike in the same order; only
    // those in between (of either queue) can put different pixels anywhere.
    std::size_t head = 0;
    while (head < wasCount && head < nowCount && same(head, head)) ++head;
    std::size_t tail = 0;
    while (tail < wasCount - head && tail < nowCount - head && same(wasCount - 1 - tail, nowCount - 1 - tail)) ++tail;
    const glm::vec2 size(drawable);
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    growByTriangles(was, layerFolds, head, wasCount - tail, size, lo, hi);
    growByTriangles(now, folds, head, nowCount - tail, size, lo, hi);
    // The same triangles under other dims (a dim fading, or coming or going after them).
    const auto foldChanged = [&](std::size_t a, std::size_t b) {
        const std::int32_t sa = layerFolds.segment[a];
        const std::int32_t sb = folds.segment[b];
        return sa >= 0 && sb >= 0 &&
               !(layerFolds.folds[static_cast<std::size_t>(sa)] == folds.folds[static_cast<std::size_t>(sb)]);
    };
    for (std::size_t t = 0; t < head; ++t) {
        if (foldChanged(t, t)) growByTriangles(now, folds, t, t + 1, size, lo, hi);
    }
    for (std::size_t i = 0; i < tail; ++i) {
        const std::size_t t = nowCount - 1 - i;
        if (foldChanged(wasCount - 1 - i, t)) growByTriangles(now, folds, t, t + 1, size, lo, hi);
    }
    // And every triangle the picture has that reads changed texels (a texel more each way for
    // filtering); those in the queue's changed middle are in already.
    for (const auto& [id, texels] : changedTexels) {
        const Texture2D& tex = queue.textures.at(id);
        const glm::vec2 texSize(static_cast<float>(tex.width), static_cast<float>(tex.height));
        const glm::vec2 t0 = glm::vec2(texels.x, texels.y) - 1.0f;
        const glm::vec2 t1 = glm::vec2(texels.z, texels.w) + 1.0f;
        for (const Batch2D& batch : layerBatches) {
            if (batch.texture != id) continue;
            for (std::size_t v = batch.first; v + 2 < batch.first + batch.count; v += 3) {
                const glm::vec2 u0 = glm::min(was[v].uv, glm::min(was[v + 1].uv, was[v + 2].uv)) * texSize;
                const glm::vec2 u1 = glm::max(was[v].uv, glm::max(was[v + 1].uv, was[v + 2].uv)) * texSize;
                if (u1.x < t0.x || u1.y < t0.y || u0.x > t1.x || u0.y > t1.y) continue;
                growByTriangles(was, layerFolds, v / 3, v / 3 + 1, size, lo, hi);
            }
        }
    }
    if (!(lo.x <= hi.x && lo.y <= hi.y)) {  // no pixel can differ
        area = glm::ivec4(0);
        return true;
    }
    // A pixel either side for the rasteriser's rounding at the edges.
    const auto within = [](float v, float end) { return static_cast<int>(std::clamp(v, 0.0f, end)); };
    area = glm::ivec4(within(std::floor(lo.x) - 1.0f, size.x), within(std::floor(lo.y) - 1.0f, size.y),
                      within(std::ceil(hi.x) + 1.0f, size.x), within(std::ceil(hi.y) + 1.0f, size.y));
    return true;
}

void GlBackend::Impl::rememberLayer(const Draw2DQueue& queue, const glm::ivec2& drawable) {
    layerVertices = queue.vertices;
    layerSize = drawable;
    std::swap(layerFolds, queueFolds);
    if (!stagedCover) coverOf(queue.vertices, layerFolds, drawable, cover);
    coverVertices = static_cast<GLsizei>(cover.size());
    double area = 0.0;
    for (std::size_t i = 0; i + 5 < cover.size(); i += 6) {
        area += static_cast<double>(cover[i + 1].position.x - cover[i].position.x) *
                static_cast<double>(cover[i + 5].position.y - cover[i].position.y);
    }
    coverShare = static_cast<float>(area / std::max(1.0, static_cast<double>(drawable.x) * drawable.y));
    if (!stagedCover)
        mappedUpload(GL_ARRAY_BUFFER, coverVbo, cover.data(), cover.size() * sizeof(Vertex2D), GL_STATIC_DRAW);
    layerBatches = queue.batches;
    layerTextures.clear();
    for (const Batch2D& b : queue.batches) {
        if (b.texture == 0) continue;
        auto it = queue.textures.find(b.texture);
        if (it != queue.textures.end()) layerTextures.emplace_back(b.texture, it->second.revision);
    }
    layerValid = true;
}

void GlBackend::finishFrame(Draw2DQueue& queue, const glm::ivec2& drawable, RenderStats& stats) {
    // Drop GL copies of textures the UI destroyed.
    for (auto it = m->textures.begin(); it != m->textures.end();) {
        if (queue.textures.count(it->first) == 0) {
            glDeleteTextures(1, &it->second.id);
            it = m->textures.erase(it);
        } else {
            ++it;
        }
    }
    if (!m->sceneOffscreen) {
        glDisable(GL_SCISSOR_TEST);
        m->drawQueue(queue, drawable, stats);
        return;
    }
    if (m->scene.size == drawable) {
        // Full size: the view copied as it is, the 2D drawing over it (a window without depth lets
        // software GL fill the UI's rectangles on its fast path).
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m->scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, drawable.x, drawable.y, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m->drawQueue(queue, drawable, stats);
        m->sceneOffscreen = false;
        return;
    }
    // A reduced 3D view: the 2D drawing goes into a picture of its own, kept while the queue stays
    // the same (as it mostly does from frame to frame). The view is stretched over the window, and
    // the 2D picture is blended over it only in the cells where it has pixels (a HUD leaves most
    // of the window clear); with pictures in RGBA order, a page that covers nearly the whole
    // window is laid in with the view in one pass instead. Software GL pays for every window pixel each pass touches;
    // blending the 2D drawing itself over the view each frame would cost far more, and a picture without depth takes
    // the fast path for the UI's rectangles when it is redrawn.
    const GLint filter = m->smoothUpscale ? GL_LINEAR : GL_NEAREST;
    const bool has2D = !queue.vertices.empty();
    const bool layerReady = has2D && !m->targetFailed && m->ensureTarget(m->layer, drawable, false);
    if (layerReady && !m->layerShows(queue, drawable)) {
        // Only where the queue changed (a blinking caret, a counter, a sliding line): elsewhere
        // the same triangles in the same order give the same pixels, and software GL skips
        // whatever falls outside the scissor before it rasterises it.
        glm::ivec4 area(0, 0, drawable.x, drawable.y);
        if (!m->stagedCover) foldsOf(queue, drawable, m->fold.ready, m->queueFolds);
        const bool partial = m->changedArea(queue, m->queueFolds, drawable, area);
        glBindFramebuffer(GL_FRAMEBUFFER, m->layer.fbo);
        glViewport(0, 0, drawable.x, drawable.y);
        if (partial) {
            // The area is in 2D layout (y down); the picture's rows go bottom up.
            glScissor(area.x, drawable.y - area.w, area.z - area.x, area.w - area.y);
            glEnable(GL_SCISSOR_TEST);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        stats.pixels2D += (area.z - area.x) * (area.w - area.y);
        if (area.z > area.x && area.w > area.y) {
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            m->drawQueue(queue, drawable, stats, &m->queueFolds);
        }
        glDisable(GL_SCISSOR_TEST);
        m->rememberLayer(queue, drawable);
    } else if (layerReady) {
        for (const Batch2D& batch : queue.batches) stats.triangles2D += static_cast<int>(batch.count / 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glViewport(0, 0, drawable.x, drawable.y);
    const bool onePass = layerReady && !m->nativeOrder && m->coverShare > kComposeAboveShare;
    // The view under the 2D picture's dims (none without a picture: then they are drawn).
    const Fold dims = layerReady && !m->layerFolds.folds.empty() ? m->layerFolds.folds.front() : Fold{};
    const bool dimmed = !(dims == Fold{});
    if (onePass) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m->layer.color);
        if (dimmed) {
            glUseProgram(m->fold.compose.program);
            glUniform1i(m->fold.compose.texture, 0);
            glUniform1i(m->fold.composeLayer, 1);
            glUniform4f(m->fold.compose.fold, dims.add.x, dims.add.y, dims.add.z, dims.keep);
        } else {
            glUseProgram(m->composeProgram);
            glUniform1i(m->composeScene, 0);
            glUniform1i(m->composeLayer, 1);
        }
    } else {
        const int filtered = m->smoothUpscale ? 1 : 0;
        const Impl::CopyProgram& stretch = dimmed ? m->fold.window[filtered] : m->windowStretch[filtered];
        glUseProgram(stretch.program);
        glUniform1i(stretch.texture, 0);
        if (dimmed) glUniform4f(stretch.fold, dims.add.x, dims.add.y, dims.add.z, dims.keep);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m->scene.color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(m->vao2D);
    if (onePass) {
        glDrawArrays(GL_TRIANGLES, 0, 6);
    } else {
        Impl::drawStretchQuad(drawable, m->smoothUpscale);
    }
    ++stats.drawCalls;
    if (layerReady && !onePass && m->coverVertices > 0) {
        // The 2D picture is premultiplied: its colour plus the view's times one minus its alpha.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(m->windowLayer.program);
        glUniform1i(m->windowLayer.texture, 0);
        glUniform2f(m->windowLayer.screen, static_cast<float>(drawable.x), static_cast<float>(drawable.y));
        glBindTexture(GL_TEXTURE_2D, m->layer.color);
        glBindVertexArray(m->coverVao);
        glDrawArrays(GL_TRIANGLES, 0, m->coverVertices);
        ++stats.drawCalls;
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    // No picture for the 2D drawing could be made: it goes straight over the stretched view.
    if (has2D && !layerReady) m->drawQueue(queue, drawable, stats);
    m->sceneOffscreen = false;
    m->viewScale = glm::vec2(1.0f);
}

void GlBackend::drawCamera(const Camera& camera, Renderer& renderer, RenderStats& stats) {
    // The passes come in the order prepareCamera made them; a camera it never saw is left out.
    const Impl::Pass* p = nullptr;
    if (m->nextPass < m->passCount && m->passes[m->nextPass].camera == &camera) {
        p = &m->passes[m->nextPass++];
    } else {
        for (std::size_t i = 0; i < m->passCount && !p; ++i)
            if (m->passes[i].camera == &camera) p = &m->passes[i];
    }
    if (!p || !p->drawn) return;
    m->pass = p;
    const glm::ivec4 viewport = m->viewportOf(camera.pixelRect());
    const bool shown = (p->keptShown || p->keptRedrawn) && m->drawKept(camera, renderer, stats, viewport);
    if (!shown && !p->keptShown) {
        Impl::clearCamera(camera, viewport);
        m->drawContents(camera, renderer, stats);
    }
    m->pass = nullptr;
}

glm::ivec4 GlBackend::Impl::viewportOf(const glm::vec4& r) const {
    if (viewScale == glm::vec2(1.0f)) {
        return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                static_cast<int>(std::lround(r.z)), static_cast<int>(std::lround(r.w))};
    }
    // A reduced picture keeps the rect's edges where they fall at its size, so neighbouring rects
    // still meet.
    const glm::vec2 s = viewScale;
    const auto x = static_cast<int>(std::lround(r.x * s.x));
    const auto y = static_cast<int>(std::lround(r.y * s.y));
    const int w = std::max(static_cast<int>(std::lround((r.x + r.z) * s.x)) - x, 1);
    const int h = std::max(static_cast<int>(std::lround((r.y + r.w) * s.y)) - y, 1);
    return {x, y, w, h};
}

void GlBackend::Impl::clearCamera(const Camera& camera, const glm::ivec4& v) {
    glViewport(v.x, v.y, v.z, v.w);
    glScissor(v.x, v.y, v.z, v.w);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (camera.clearFlags() == CameraClearFlags::Color) {
        const glm::vec4& bg = camera.backgroundColor();
        glClearColor(bg.x, bg.y, bg.z, bg.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags() == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
}

bool GlBackend::Impl::keptIsStale(const Camera& camera, const Renderer& renderer, const glm::ivec2& size) {
    const KeptView& k = kept[&camera];
    const Transform& t = camera.transform();
    const float turned = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(t.rotation(), k.rotation)))));
    return !k.valid || k.target.size != size ||
           frames - k.drawnFrame >= static_cast<std::uint64_t>(camera.redrawInterval()) ||
           glm::distance(t.position(), k.position) > camera.redrawDistance() || turned > kKeptTurnDegrees ||
           camera.projectionMatrix() != k.projection || camera.backgroundColor() != k.background ||
           camera.cullingMask() != k.mask ||
           renderer.grid().changedSince(frustumPlanes(camera.viewProjectionMatrix()), k.gridStamp);
}

bool GlBackend::Impl::drawKept(const Camera& camera, Renderer& renderer, RenderStats& stats, const glm::ivec4& view) {
    KeptView& k = kept[&camera];
    const glm::ivec2 size(view.z, view.w);
    const Transform& t = camera.transform();
    const GLuint frame = sceneOffscreen ? scene.fbo : 0;
    if (pass->keptRedrawn) {
        if (!ensureTarget(k.target, size, true)) {
            kept.erase(&camera);
            return false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, k.target.fbo);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, size.x, size.y);
        glDepthMask(GL_TRUE);
        const glm::vec4& bg = camera.backgroundColor();
        glClearColor(bg.x, bg.y, bg.z, bg.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawContents(camera, renderer, stats);
        k.valid = true;
        k.drawnFrame = frames;
        k.gridStamp = renderer.grid().stamp();
        k.position = t.position();
        k.rotation = t.rotation();
        k.projection = camera.projectionMatrix();
        k.background = camera.backgroundColor();
        k.mask = camera.cullingMask();
    } else {
        ++stats.keptPictures;
    }
    // Laid in as a textured quad rather than a blit: a blit into the frame would first wait for
    // everything drawn into it so far.
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glViewport(view.x, view.y, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Into the 3D view's picture the plain copy; straight into the window, the window's own.
    glUseProgram(frame == 0 ? windowStretch[0].program : opaqueCopyProgram);
    glUniform1i(frame == 0 ? windowStretch[0].texture : opaqueCopyTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, k.target.color);
    glBindVertexArray(vao2D);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats.drawCalls;
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    return true;
}

void GlBackend::forgetCamera(const Camera* camera) {
    auto it = m->kept.find(camera);
    if (it == m->kept.end()) return;
    Impl::releaseTarget(it->second.target);
    m->kept.erase(it);
}

void GlBackend::Impl::drawContents(const Camera& camera, Renderer& renderer, RenderStats& stats) {
    const CameraView view = viewOf(camera);
    drawMeshes(renderer, view, stats);
    drawLines(camera, renderer, view, stats);
    drawTransparent(stats);
    drawParticles(camera, renderer, view, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

GlBackend::Impl::CameraView GlBackend::Impl::viewOf(const Camera& camera) {
    const Transform& t = camera.transform();
    return {camera.viewProjectionMatrix(), t.position(), t.right(), t.up(), t.forward()};
}

void GlBackend::Impl::drawMeshes(Renderer& renderer, const CameraView& view, RenderStats& stats) {
    const RenderSettings& settings = renderer.settings();
    // Gathered and ordered on the CPU by prepareCamera, their instances uploaded with the frame's.
    const DrawList& drawList = pass->list;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind front faces clockwise as seen in this left-handed view
    glDisable(GL_BLEND);
    // The transparent program is made ready now too: drawTransparent follows with the same view.
    if (!drawList.transparent.empty()) useLit(litProgram, lit, view, settings);
    useLit(litOpaqueProgram, litOpaque, view, settings);
    drawRuns(drawList.opaque, stats);
    // The ground last, highest layer first: at equal depth the layer drawn first (the higher) stays.
    glDepthFunc(GL_LESS);
    drawRuns(drawList.ground, stats);
    glDepthFunc(GL_LEQUAL);
}

void GlBackend::Impl::drawLines(const Camera& camera, Renderer& renderer, const CameraView& view, RenderStats& stats) {
    // Blended ribbons facing the camera.
    glUseProgram(billboardProgram);
    glUniformMatrix4fv(bb.viewProj, 1, GL_FALSE, &view.viewProj[0][0]);
    glUniform3f(bb.cameraPos, view.position.x, view.position.y, view.position.z);
    setFogUniforms(bb.fogColor, bb.fog, renderer.settings());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    billboard.clear();
    for (LineRenderer* line : renderer.lineRenderers()) {
        if (!camera.drawsLayer(line->gameObject().layer())) continue;
        const std::vector<glm::vec3> pts = line->worldPositions();
        if (pts.size() < 2) continue;
        const std::size_t segments = line->loop() ? pts.size() : pts.size() - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const glm::vec3& a = pts[i];
            const glm::vec3& b = pts[(i + 1) % pts.size()];
            const float ta = static_cast<float>(i) / static_cast<float>(segments);
            const float tb = static_cast<float>(i + 1) / static_cast<float>(segments);
            const float wa = glm::mix(line->startWidth(), line->endWidth(), ta) * 0.5f;
            const float wb = glm::mix(line->startWidth(), line->endWidth(), tb) * 0.5f;
            const glm::vec4 ca = glm::mix(line->startColor(), line->endColor(), ta);
            const glm::vec4 cb = glm::mix(line->startColor(), line->endColor(), tb);
            const glm::vec3 dir = b - a;
            const glm::vec3 toCamera = camera.orthographic() ? -view.forward : view.position - (a + b) * 0.5f;
            glm::vec3 side = glm::cross(dir, toCamera);
            const float len = glm::length(side);
            if (len < 1e-6f) continue;
            side /= len;
            const BillboardVertex v0{a - side * wa, {0.0f, 0.0f}, ca};
            const BillboardVertex v1{a + side * wa, {0.0f, 1.0f}, ca};
            const BillboardVertex v2{b + side * wb, {1.0f, 1.0f}, cb};
            const BillboardVertex v3{b - side * wb, {1.0f, 0.0f}, cb};
            billboard.insert(billboard.end(), {v0, v1, v2, v0, v2, v3});
            ++stats.lineSegments;
        }
    }
    if (billboard.empty()) return;
    glUniform1i(bb.soft, 0);
    glUniform1i(bb.additive, 0);
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboard.size() * sizeof(BillboardVertex)), billboard.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboard.size()));
    ++stats.drawCalls;
}

void GlBackend::Impl::drawTransparent(RenderStats& stats) {
    // Far to near (the draw list's order), without writing depth; the transparent program's
    // uniforms are those drawMeshes set.
    const DrawList& drawList = pass->list;
    if (drawList.transparent.empty()) return;
    glUseProgram(litProgram);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    drawRuns(drawList.transparent, stats);
    glDisable(GL_CULL_FACE);
}

void GlBackend::Impl::drawParticles(const Camera& camera, Renderer& renderer, const CameraView& view,
                                    RenderStats& stats) {
    // Soft camera-facing quads; the billboard program's uniforms are those drawLines set.
    glDepthMask(GL_FALSE);
    glUseProgram(billboardProgram);
    glUniform1i(bb.soft, 1);
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    for (ParticleEmitter* emitter : renderer.emitters()) {
        if (emitter->particles().empty() || !camera.drawsLayer(emitter->gameObject().layer())) continue;
        const bool additive = emitter->settings().blend == ParticleBlend::Additive;
        sortedParticles.clear();
        for (const auto& p : emitter->particles()) {
            sortedParticles.push_back({glm::dot(p.position - view.position, view.forward), &p});
        }
        if (!additive) {
            std::sort(sortedParticles.begin(), sortedParticles.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
        }
        billboard.clear();
        for (const auto& [depth, p] : sortedParticles) {
            if (depth < camera.nearClipPlane() * 0.5f) continue;
            const float half = emitter->sizeOf(*p) * 0.5f;
            const glm::vec4 c = emitter->colorOf(*p);
            const glm::vec3 rx = view.right * half;
            const glm::vec3 uy = view.up * half;
            const BillboardVertex v0{p->position - rx - uy, {0.0f, 0.0f}, c};
            const BillboardVertex v1{p->position - rx + uy, {0.0f, 1.0f}, c};
            const BillboardVertex v2{p->position + rx + uy, {1.0f, 1.0f}, c};
            const BillboardVertex v3{p->position + rx - uy, {1.0f, 0.0f}, c};
            billboard.insert(billboard.end(), {v0, v1, v2, v0, v2, v3});
            ++stats.particles;
        }
        if (billboard.empty()) continue;
        glUniform1i(bb.additive, additive ? 1 : 0);
        if (additive) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboard.size() * sizeof(BillboardVertex)),
                     billboard.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboard.size()));
        ++stats.drawCalls;
    }
}

GLuint GlBackend::Impl::textureFor(TextureId id, Texture2D& tex, RenderStats& stats) {
    GlTexture& gt = textures[id];
    if (gt.id && gt.revision == tex.revision) return gt.id;
    const bool coverage = tex.format == TextureFormat::Coverage8;
    const GLenum format = coverage ? GL_RED : GL_RGBA;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gt.id && gt.size == glm::ivec2(tex.width, tex.height) && tex.pixels.empty()) {
        // Only what changed since the last upload (a glyph atlas gains a few glyphs at a time).
        glBindTexture(GL_TEXTURE_2D, gt.id);
        for (const TexturePatch& patch : tex.patches) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, patch.x, patch.y, patch.width, patch.height, format, GL_UNSIGNED_BYTE,
                            patch.pixels.data());
            stats.textureRows += patch.height;
        }
    } else {
        if (tex.pixels.size() < static_cast<std::size_t>(tex.height) * tex.rowBytes() || tex.width <= 0 ||
            tex.height <= 0) {
            return whiteTexture;
        }
        if (!gt.id) glGenTextures(1, &gt.id);
        glBindTexture(GL_TEXTURE_2D, gt.id);
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, tex.width, tex.height, 0, format, GL_UNSIGNED_BYTE,
                     tex.pixels.data());
        // A coverage texture reads as white with its one channel as alpha.
        const GLint swizzle[4] = {coverage ? GL_ONE : GL_RED, coverage ? GL_ONE : GL_GREEN, coverage ? GL_ONE : GL_BLUE,
                                  coverage ? GL_RED : GL_ALPHA};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
        const GLint filter = tex.linear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gt.size = glm::ivec2(tex.width, tex.height);
        stats.textureRows += tex.height;
        // The GL copy is the picture from now on.
        std::vector<std::uint8_t>().swap(tex.pixels);
    }
    tex.dirtyTop = tex.dirtyBottom = tex.dirtyLeft = tex.dirtyRight = 0;
    std::vector<TexturePatch>().swap(tex.patches);
    gt.revision = tex.revision;
    return gt.id;
}

void GlBackend::saveTextures(Draw2DQueue& queue) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rgba;
    for (auto& [id, tex] : queue.textures) {
        if (!tex.pixels.empty()) continue;
        auto found = m->textures.find(id);
        if (found == m->textures.end() || !found->second.id ||
            found->second.size != glm::ivec2(tex.width, tex.height)) {
            continue;
        }
        // Read as RGBA, which every GL and GL ES reads back; a coverage texture keeps its red.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, found->second.id, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logWarn("render", "texture {} ({}x{}) cannot be read back; it draws in solid colour after the restart", id,
                    tex.width, tex.height);
            continue;
        }
        const std::size_t count = static_cast<std::size_t>(tex.width) * static_cast<std::size_t>(tex.height);
        rgba.resize(count * 4);
        glReadPixels(0, 0, tex.width, tex.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (tex.format == TextureFormat::Coverage8) {
            tex.pixels.resize(count);
            for (std::size_t i = 0; i < count; ++i) tex.pixels[i] = rgba[i * 4];
        } else {
            tex.pixels = rgba;
        }
        for (const TexturePatch& patch : tex.patches) {
            tex.write(patch.x, patch.y, patch.width, patch.height, patch.pixels.data());
        }
        std::vector<TexturePatch>().swap(tex.patches);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
}

void GlBackend::Impl::drawQueue(Draw2DQueue& queue, const glm::ivec2& drawable, RenderStats& stats,
                                const Folds* folds) {
    // The scissor is the caller's: off, or the changed area of the kept 2D picture.
    if (queue.vertices.empty()) return;
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program2D);
    glUniform2f(screen2D, static_cast<float>(drawable.x), static_cast<float>(drawable.y));
    glUniform1i(texture2D, 0);
    if (folds) {
        glUseProgram(fold.draw2D.program);
        glUniform2f(fold.draw2D.screen, static_cast<float>(drawable.x), static_cast<float>(drawable.y));
        glUniform1i(fold.draw2D.texture, 0);
        glUseProgram(program2D);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao2D);
    if (staged2D) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo2D);
    } else {
        mappedUpload(GL_ARRAY_BUFFER, vbo2D, queue.vertices.data(), queue.vertices.size() * sizeof(Vertex2D),
                     GL_STREAM_DRAW);
    }
    std::int32_t current = -1;  // the segment whose dims the program has
    for (const Batch2D& batch : queue.batches) {
        GLuint tex = whiteTexture;
        if (batch.texture != 0) {
            auto found = queue.textures.find(batch.texture);
            if (found != queue.textures.end()) tex = textureFor(batch.texture, found->second, stats);
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        if (!folds) {
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
            ++stats.drawCalls;
            stats.triangles2D += static_cast<int>(batch.count / 3);
            continue;
        }
        // In runs of triangles under the same dims; the dims themselves are left out.
        const std::size_t end = (batch.first + batch.count) / 3;
        for (std::size_t t = batch.first / 3; t < end;) {
            const std::int32_t segment = folds->segment[t];
            std::size_t runEnd = t + 1;
            while (runEnd < end && folds->segment[runEnd] == segment) ++runEnd;
            if (segment >= 0) {
                if (segment != current) {
                    // Under no dims the plain program; under some, its twin that applies them.
                    const Fold& f = folds->folds[static_cast<std::size_t>(segment)];
                    const bool plain = f == Fold{};
                    glUseProgram(plain ? program2D : fold.draw2D.program);
                    if (!plain) glUniform4f(fold.draw2D.fold, f.add.x, f.add.y, f.add.z, f.keep);
                    current = segment;
                }
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(t * 3), static_cast<GLsizei>((runEnd - t) * 3));
                ++stats.drawCalls;
                stats.triangles2D += static_cast<int>(runEnd - t);
            }
            t = runEnd;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GlBackend::fenceFrame() {
    if (m->fenceFailed) return;
    GLsync previous = m->frameFence;
    m->frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!previous) return;
    // Nanoseconds; a frame that takes longer than this is not worth waiting for any more.
    constexpr GLuint64 kTimeout = 2'000'000'000u;
    const GLenum result = glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kTimeout);
    glDeleteSync(previous);
    if (result == GL_WAIT_FAILED) {
        logWarn("render", "waiting for a frame failed (GL error 0x{:x}); frames are no longer paced", glGetError());
        m->fenceFailed = true;
        if (m->frameFence) glDeleteSync(m->frameFence);
        m->frameFence = nullptr;
    }
}

PixelImage GlBackend::readPixels(const glm::ivec2& drawable) {
    PixelImage image;
    if (drawable.x <= 0 || drawable.y <= 0) return image;
    image.width = drawable.x;
    image.height = drawable.y;
    const std::size_t row = static_cast<std::size_t>(drawable.x) * 4u;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(drawable.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, drawable.x, drawable.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    image.rgba.resize(raw.size());
    for (int y = 0; y < drawable.y; ++y) {
        const std::uint8_t* src = raw.data() + row * static_cast<std::size_t>(drawable.y - 1 - y);
        std::uint8_t* dst = image.rgba.data() + row * static_cast<std::size_t>(y);
        std::copy(src, src + row, dst);
        for (std::size_t x = 3; x < row; x += 4) dst[x] = 255;
    }
    return image;
}

}  // namespace engine
