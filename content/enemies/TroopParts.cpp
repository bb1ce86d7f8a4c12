#include "content/enemies/TroopParts.h"

#include "content/Layers.h"
#include "content/enemies/FaceCamera.h"
#include "engine/audio/AudioSynth.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace content::troops {

using engine::GameObject;

// The layer is copied once, at creation, so a parent's layer has to be set before its children are
// built. No scale is set here, so children hung on a pivot are not stretched by it.
GameObject* pivot(GameObject& parent, const std::string& name, const glm::vec3& position, const glm::vec3& eulerDeg) {
    GameObject* go = GameObject::create(name, &parent);
    go->setLayer(parent.layer());
    go->transform().setLocalPosition(position);
    go->transform().setLocalEulerAngles(eulerDeg);
    return go;
}

GameObject* part(GameObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                 const glm::vec3& position, const glm::vec3& scale, const glm::vec3& color, const glm::vec3& eulerDeg,
                 const glm::vec3& emissive) {
    GameObject* go = pivot(parent, name, position, eulerDeg);
    // The scale sits on the part's own object, so anything that should keep its shape belongs
    // beside the part, not below it.
    go->transform().setLocalScale(scale);
    engine::Material m;
    m.color = glm::vec4(color, 1.0f);
    m.emissive = emissive;
    go->addComponent<engine::MeshRenderer>(std::move(mesh), m);
    return go;
}

GameObject* box(GameObject& parent, const std::string& name, const glm::vec3& position, const glm::vec3& size,
                const glm::vec3& color, const glm::vec3& eulerDeg) {
    return part(parent, name, engine::Mesh::box(), position, size, color, eulerDeg);
}

namespace {

// A unit box whose normals point out from its centre as a sphere's would (`sphere`) or, on its
// sides, as a cylinder's would: lit like the round part it stands for, not darker or lighter on
// one flat face.
const engine::Mesh* roundBox(bool sphere) {
    const auto make = [](bool round) {
        std::vector<engine::MeshVertex> vertices = engine::Mesh::box()->vertices();
        for (engine::MeshVertex& v : vertices) {
            if (round) {
                // The box is centred on the origin, so a corner's outward direction is its own
                // position: (0.5, 0.5, 0.5) gives about (0.58, 0.58, 0.58).
                v.normal = glm::normalize(v.position);
            } else if (std::abs(v.normal.y) < 0.5f) {
                // Faces that point up or down keep their normals, as a cylinder's flat ends do; a
                // corner of a side face gets about (0.71, 0, 0.71).
                v.normal = glm::normalize(glm::vec3(v.position.x, 0.0f, v.position.z));
            }
        }
        return engine::Mesh::create(std::move(vertices), engine::Mesh::box()->indices());
    };
    // Each box is made once and kept alive by its static, so the raw pointer handed out stays
    // valid while the program runs.
    static const std::shared_ptr<const engine::Mesh> sphereBox = make(true);
    static const std::shared_ptr<const engine::Mesh> cylinderBox = make(false);
    return sphere ? sphereBox.get() : cylinderBox.get();
}

}  // namespace

void Sculpt::add(const std::string& name, std::shared_ptr<const engine::Mesh> mesh, const glm::vec3& position,
                 const glm::vec3& scale, const glm::vec3& color, const glm::vec3& eulerDeg, const glm::vec3& emissive,
                 float alpha) {
    if (!mesh) return;
    const glm::vec4 rgba(color, alpha);
    Look* look = nullptr;
    // Parts are grouped by exact equality of colour, alpha and glow, because a group ends up as
    // one mesh with one material. The group keeps the name of its first part; the names of later
    // ones are not used.
    for (Look& l : m_looks) {
        if (l.color == rgba && l.emissive == emissive) look = &l;
    }
    if (!look) {
        m_looks.emplace_back();
        look = &m_looks.back();
        look->name = name;
        look->color = rgba;
        look->emissive = emissive;
    }
    const glm::mat3 rotation = glm::mat3_cast(engine::Transform::fromEuler(eulerDeg));
    // Scale first, then rotation, as an object's transform would do it; bake() adds the position.
    const glm::mat3 toPivot = rotation * glm::mat3(glm::scale(glm::mat4(1.0f), scale));
    const auto bake = [&](const engine::Mesh& from, const glm::mat3& shape, const glm::vec3& offset,
                          std::vector<engine::MeshVertex>& v, std::vector<std::uint32_t>& i) {
        const glm::mat3 place = toPivot * shape;
        // Under uneven scale, normals need the inverse transpose to stay perpendicular: with scale
        // (2, 1, 1) the normal (0.71, 0.71, 0) becomes about (0.45, 0.89, 0). The inverse exists
        // only if no axis of the scale is zero.
        const glm::mat3 turn = glm::transpose(glm::inverse(place));
        // Taken before the part's vertices are appended, so its indices point past those already
        // in the group.
        const auto base = static_cast<std::uint32_t>(v.size());
        for (const engine::MeshVertex& mv : from.vertices()) {
            v.push_back({position + toPivot * offset + place * mv.position, glm::normalize(turn * mv.normal)});
        }
        for (std::uint32_t index : from.indices()) i.push_back(base + index);
    };
    const engine::Mesh* level = mesh.get();
    for (int k = 0; k < kSpeck; ++k) {
        if (k > 0 && level->lowDetail()) {
            look->pixels[k] = std::max(look->pixels[k], level->lowDetailPixels());
            look->standIn[k] = true;
            level = level->lowDetail().get();
        }
        bake(*level, glm::mat3(1.0f), glm::vec3(0.0f), look->vertices[k], look->indices[k]);
    }
    // The speck: a sphere or a cylinder becomes a box whose round sides are sqrt(pi)/2 of the
    // diameter, a square of a circle's area, shaded as the round part: at a few pixels it covers
    // what the round part did.
    Speck speck;
    const glm::vec3 s = glm::abs(scale);
    // The largest axis scale is used, so the radius is not underestimated: a mesh of radius 0.5
    // scaled by (1, 4, 1) counts as 2.
    speck.radius = mesh->boundsRadius() * std::max({s.x, s.y, s.z});
    constexpr float kRoundSide = 0.886227f;
    const bool sphere = mesh == engine::Mesh::sphere();
    if (sphere || mesh == engine::Mesh::cylinder()) {
        // A cylinder is round in x and z alone, so it keeps its full height, while a sphere
        // shrinks on all three axes. A diameter of 2 becomes a side of about 1.77.
        glm::vec3 size = 2.0f * mesh->boundsHalfSize();
        size.x *= kRoundSide;
        size.z *= kRoundSide;
        if (sphere) size.y *= kRoundSide;
        bake(*roundBox(sphere), glm::mat3(glm::scale(glm::mat4(1.0f), size)), mesh->boundsCenter(), speck.vertices,
             speck.indices);
    } else {
        // Other shapes reuse the coarsest level the loop above reached.
        bake(*level, glm::mat3(1.0f), glm::vec3(0.0f), speck.vertices, speck.indices);
    }
    // Kept apart for now: which specks are worth drawing depends on the size of the whole group,
    // and that is known in finish().
    look->specks.push_back(std::move(speck));
}

void Sculpt::box(const std::string& name, const glm::vec3& position, const glm::vec3& size, const glm::vec3& color,
                 const glm::vec3& eulerDeg) {
    add(name, engine::Mesh::box(), position, size, color, eulerDeg);
}

namespace {

// Meshes baked by every Sculpt so far, by a hash of their contents: a mesh made again (the second
// leg, the other rotors, the robots' armour in each colour: the colour is the material's) is the
// first one, drawn with it in one draw call instead of one of its own.
struct BakedMeshes {
    std::mutex lock;
    // Weak pointers let the cache find meshes still in use without keeping them alive.
    std::unordered_map<std::uint64_t, std::vector<std::weak_ptr<const engine::Mesh>>> byHash;
};

BakedMeshes& bakedMeshes() {
    static BakedMeshes baked;
    return baked;
}

std::uint64_t mixBytes(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Passing the last result back in as `h` chains several buffers into one hash. The product
    // wraps on overflow, as unsigned arithmetic defines.
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;  // FNV-1a
    return h;
}

// The mesh and each stand-in along its chain hold the same triangles and switch at the same sizes.
bool sameChain(const engine::Mesh* a, const engine::Mesh* b) {
    for (; a && b; a = a->lowDetail().get(), b = b->lowDetail().get()) {
        // The vertex counts are checked before std::equal, which reads as many entries from b as a
        // holds and would otherwise run past a shorter list.
        if (a->indices() != b->indices() || a->lowDetailPixels() != b->lowDetailPixels() ||
            a->vertices().size() != b->vertices().size() ||
            !std::equal(a->vertices().begin(), a->vertices().end(), b->vertices().begin(),
                        [](const engine::MeshVertex& x, const engine::MeshVertex& y) {
                            return x.position == y.position && x.normal == y.normal;
                        })) {
            return false;
        }
    }
    // Both chains must end together: one with an extra level is a different mesh.
    return !a && !b;
}

// Returns an earlier mesh with the same contents, or records this one and returns it. The hash
// just picks the bucket and sameChain() decides, so different meshes whose hashes collide stay
// apart. A mesh must not change once it has been through here, since several objects may draw it.
std::shared_ptr<const engine::Mesh> shared(std::shared_ptr<const engine::Mesh> chain) {
    std::uint64_t h = 14695981039346656037ull;
    for (const engine::Mesh* m = chain.get(); m; m = m->lowDetail().get()) {
        h = mixBytes(h, m->vertices().data(), m->vertices().size() * sizeof(engine::MeshVertex));
        h = mixBytes(h, m->indices().data(), m->indices().size() * sizeof(std::uint32_t));
        const float pixels = m->lowDetailPixels();
        h = mixBytes(h, &pixels, sizeof pixels);
    }
    BakedMeshes& baked = bakedMeshes();
    // Held over both the search and the insertion, so two threads that bake the same shape cannot
    // each record a copy. The hashing is done before, outside the lock.
    const std::lock_guard<std::mutex> guard(baked.lock);
    auto& bucket = baked.byHash[h];
    std::erase_if(bucket, [](const std::weak_ptr<const engine::Mesh>& w) { return w.expired(); });
    for (const auto& w : bucket) {
        // lock() can still fail after the clean-up, if the last owner has let go in between; when
        // it succeeds, it keeps the mesh alive during the comparison.
        if (auto earlier = w.lock(); earlier && sameChain(earlier.get(), chain.get())) return earlier;
    }
    bucket.push_back(chain);
    return chain;
}

}  // namespace

GameObject* Sculpt::finish() {
    GameObject* first = nullptr;
    for (Look& look : m_looks) {
        // The specks, but for the parts too small to tell at that size; only when they are cheaper.
        const auto& whole = look.vertices[0];
        // A group without vertices falls back to the origin, because front() on an empty list is
        // undefined.
        glm::vec3 lo = whole.empty() ? glm::vec3(0.0f) : whole.front().position;
        glm::vec3 hi = lo;
        for (const engine::MeshVertex& v : whole) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        float radius = 0.0f;
        for (const engine::MeshVertex& v : whole)
            radius = std::max(radius, glm::distance(v.position, 0.5f * (lo + hi)));
        auto& specks = look.vertices[kSpeck];
        auto& speckIndices = look.indices[kSpeck];
        for (const Speck& speck : look.specks) {
            // Leaves out parts smaller than a sixth of the group's radius: in a group of radius 3,
            // those under 0.5.
            if (speck.radius * 6.0f < radius) continue;
            const auto base = static_cast<std::uint32_t>(specks.size());
            specks.insert(specks.end(), speck.vertices.begin(), speck.vertices.end());
            for (std::uint32_t i : speck.indices) speckIndices.push_back(base + i);
        }
        // The speck level is used when it has something to draw and fewer indices than the level
        // before it.
        look.standIn[kSpeck] = !speckIndices.empty() && speckIndices.size() < look.indices[kSpeck - 1].size();
        // The stand-ins chain from the nearest view down: a level only when some part had one.
        std::shared_ptr<engine::Mesh> chain;
        float chainPixels = 0.0f;  // the radius on screen below which the chain so far is drawn
        for (int k = kLevels - 1; k >= 0; --k) {
            if (!look.standIn[k]) continue;
            auto mesh = engine::Mesh::create(std::move(look.vertices[k]), std::move(look.indices[k]));
            if (chain) mesh->setLowDetail(chain, chainPixels);
            chain = std::move(mesh);
            chainPixels = look.pixels[k];
        }
        // Needs no offset, as the parts' positions are already in the vertices.
        GameObject* go = pivot(m_pivot, look.name);
        engine::Material m;
        m.color = look.color;
        m.emissive = look.emissive;
        go->addComponent<engine::MeshRenderer>(shared(std::move(chain)), m);
        if (!first) first = go;
    }
    // The next add() starts new groups, and finishing without parts returns null.
    m_looks.clear();
    return first;
}

void markWhole(GameObject& root, float margin) {
    // The mask has all layer bits set but that of the map icons, the layer mapIcon() uses.
    engine::MeshRenderer::setWholeBelow(root, margin, ~(1u << layers::kMapIcons));
}

engine::ParticleEmitter* muzzleFlash(GameObject& parent, const std::string& name, const glm::vec3& position,
                                     float size) {
    GameObject* go = pivot(parent, name, position);
    engine::ParticleSettings s;
    s.duration = 0.1f;
    s.looping = false;
    // Showing the weapon sets off no flash: the burst is started through the returned emitter.
    s.playOnEnable = false;
    // Few, large particles: the flash reads as well and costs the rasteriser far less to fill in.
    s.burstCount = 6;
    s.rateOverTime = 0.0f;
    s.lifetime = 0.16f;
    s.lifetimeRandomness = 0.3f;
    s.startSpeed = size * 9.0f;
    s.speedRandomness = 0.5f;
    s.coneAngle = 14.0f;
    s.startSize = size * 1.3f;
    s.endSize = size * 0.3f;
    s.startColor = {1.0f, 0.9f, 0.45f, 1.0f};
    s.endColor = {1.0f, 0.3f, 0.05f, 0.0f};
    s.blend = engine::ParticleBlend::Additive;
    // Room for two bursts of 6, so the flash of a second shot can overlap the first.
    s.maxParticles = 12;
    return go->addComponent<engine::ParticleEmitter>(s);
}

GameObject* blast(GameObject& parent, const std::string& name, const glm::vec3& position, float size) {
    GameObject* go = pivot(parent, name, position);
    engine::ParticleSettings fire;
    fire.duration = 0.3f;
    fire.looping = false;
    fire.burstCount = 24;
    fire.rateOverTime = 12.0f;
    fire.lifetime = 0.8f;
    fire.lifetimeRandomness = 0.4f;
    fire.startSpeed = size * 1.6f;
    fire.speedRandomness = 0.6f;
    fire.shape = engine::ParticleShape::Sphere;
    fire.radius = size * 0.15f;
    fire.startSize = size * 0.55f;
    fire.endSize = size * 1.0f;
    fire.startColor = {1.0f, 0.85f, 0.35f, 1.0f};
    fire.endColor = {0.9f, 0.2f, 0.05f, 0.0f};
    fire.drag = 2.0f;
    fire.blend = engine::ParticleBlend::Additive;
    // Leaves headroom: 24 at once plus 12 a second for 0.3 s comes to about 28.
    fire.maxParticles = 32;
    go->addComponent<engine::ParticleEmitter>(fire);

    engine::ParticleSettings smoke;
    smoke.duration = 1.2f;
    smoke.looping = false;
    smoke.burstCount = 4;
    smoke.rateOverTime = 6.0f;
    smoke.lifetime = 2.4f;
    smoke.lifetimeRandomness = 0.3f;
    smoke.startSpeed = size * 0.5f;
    smoke.speedRandomness = 0.5f;
    smoke.shape = engine::ParticleShape::Sphere;
    smoke.radius = size * 0.2f;
    smoke.startSize = size * 0.5f;
    smoke.endSize = size * 1.4f;
    smoke.startColor = {0.18f, 0.17f, 0.16f, 0.8f};
    smoke.endColor = {0.45f, 0.45f, 0.45f, 0.0f};
    smoke.gravity = -0.08f;
    smoke.drag = 0.8f;
    smoke.maxParticles = 16;
    // Smoke and sparks hang on the fire's object, so one switch shows or hides them all. The
    // smoke's 4 at once plus 6 a second for 1.2 s make about 11, under its cap of 16.
    pivot(*go, "Smoke")->addComponent<engine::ParticleEmitter>(smoke);

    engine::ParticleSettings sparks;
    sparks.duration = 0.2f;
    sparks.looping = false;
    sparks.burstCount = 14;
    sparks.rateOverTime = 0.0f;
    sparks.lifetime = 1.0f;
    sparks.lifetimeRandomness = 0.5f;
    sparks.startSpeed = size * 3.0f;
    sparks.speedRandomness = 0.5f;
    sparks.shape = engine::ParticleShape::Sphere;
    sparks.startSize = size * 0.08f;
    sparks.endSize = size * 0.04f;
    sparks.startColor = {1.0f, 0.7f, 0.3f, 1.0f};
    sparks.endColor = {0.3f, 0.1f, 0.05f, 0.0f};
    sparks.gravity = 1.5f;
    sparks.blend = engine::ParticleBlend::Additive;
    sparks.maxParticles = 16;
    pivot(*go, "Sparks")->addComponent<engine::ParticleEmitter>(sparks);

    sound(*go, "BlastSound", "blast", 0.8f, true);
    // Switched off once complete, so the blast waits until something shows it; its sound is set to
    // play at that moment.
    go->setActive(false);
    return go;
}

GameObject* blood(GameObject& parent, const std::string& name, const glm::vec3& position) {
    GameObject* go = pivot(parent, name, position);
    engine::ParticleSettings s;
    s.duration = 0.2f;
    s.looping = false;
    s.burstCount = 16;
    s.rateOverTime = 0.0f;
    s.lifetime = 0.7f;
    s.lifetimeRandomness = 0.4f;
    s.startSpeed = 5.0f;
    s.speedRandomness = 0.6f;
    s.shape = engine::ParticleShape::Sphere;
    s.radius = 0.3f;
    s.startSize = 0.45f;
    s.endSize = 0.15f;
    s.startColor = {0.75f, 0.02f, 0.02f, 1.0f};
    s.endColor = {0.35f, 0.0f, 0.0f, 0.0f};
    s.gravity = 1.2f;
    s.maxParticles = 16;
    pivot(*go, "Spray", {0.0f, 1.2f, 0.0f})->addComponent<engine::ParticleEmitter>(s);
    // A flat disc 0.03 above the object's base, so it doesn't share a plane with a floor at that
    // height.
    part(*go, "Pool", engine::Mesh::cylinder(), {0.0f, 0.03f, -0.6f}, {2.4f, 0.02f, 2.0f}, {0.45f, 0.02f, 0.02f});
    go->setActive(false);
    return go;
}

HealthBar healthBar(GameObject& root, const glm::vec3& position, float width, float height, float fillScale) {
    HealthBar bar;
    bar.frame = pivot(root, "HealthBarFrame", position);
    bar.frame->addComponent<FaceCamera>();
    engine::Material back;
    back.color = {0.06f, 0.06f, 0.07f, 1.0f};
    back.unlit = true;
    GameObject* b = pivot(*bar.frame, "Back");
    // Sticks out by 0.175 of the height on all four sides, an even dark border when `fillScale` is
    // 1.
    b->transform().setLocalScale({width + height * 0.35f, height * 1.35f, 0.04f});
    b->addComponent<engine::MeshRenderer>(engine::Mesh::box(), back);
    // The pivot sits at the bar's negative x end and the box below is shifted back by half the
    // width, so scaling the pivot in x empties the bar towards that end. At width 2 and scale 0.5
    // the red spans -1 to 0. The negative z puts it in front of the back, towards the viewer.
    bar.fill = pivot(*bar.frame, "HealthBar", {-width * 0.5f, 0.0f, -0.06f});
    // Health belongs in x alone, where 1 is a full bar; y and z hold `fillScale` and should be
    // kept when x changes.
    bar.fill->transform().setLocalScale({1.0f, fillScale, fillScale});
    engine::Material red;
    red.color = {0.95f, 0.16f, 0.1f, 1.0f};
    red.unlit = true;
    GameObject* f = pivot(*bar.fill, "Fill", {width * 0.5f, 0.0f, 0.0f});
    f->transform().setLocalScale({width, height, 0.04f});
    f->addComponent<engine::MeshRenderer>(engine::Mesh::box(), red);
    return bar;
}

GameObject* mapIcon(GameObject& root, const std::string& name, float height, float size, const glm::vec3& color) {
    // Not made with pivot(), which would copy the root's layer; the icon belongs on the map layer.
    GameObject* icon = GameObject::create(name, &root);
    icon->setLayer(layers::kMapIcons);
    icon->transform().setLocalPosition({0.0f, height, 0.0f});
    icon->transform().setLocalScale({size, 0.2f, size});
    engine::Material m;
    m.color = glm::vec4(color, 1.0f);
    m.unlit = true;
    icon->addComponent<engine::MeshRenderer>(engine::Mesh::cylinder(), m);
    return icon;
}

engine::AudioSource* sound(GameObject& parent, const std::string& name, const char* clip, float volume,
                           bool playOnShow) {
    // Each source gets a child object of its own, so one parent can carry several sounds.
    GameObject* go = pivot(parent, name);
    auto* source = go->addComponent<engine::AudioSource>();
    source->setClip(engine::AudioSynth::byName(clip));
    source->setVolume(volume);
    source->setPlayOnAwake(playOnShow);
    return source;
}

}  // namespace content::troops
