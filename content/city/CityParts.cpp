#include "content/city/CityParts.h"

#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace content::city {
namespace {

// The face bit of a direction: the axis it points along most, and which way.
unsigned faceOf(const glm::vec3& n) {
    const glm::vec3 a = glm::abs(n);
    if (a.x >= a.y && a.x >= a.z) return n.x >= 0.0f ? faces::kPosX : faces::kNegX;
    if (a.y >= a.z) return n.y >= 0.0f ? faces::kPosY : faces::kNegY;
    return n.z >= 0.0f ? faces::kPosZ : faces::kNegZ;
}

// A descendant's pose in an ancestor's space, from the local poses alone: asking for world matrices
// would settle the caches of a prefab still being built.
glm::mat4 poseIn(const engine::Transform& ancestor, const engine::Transform& t) {
    glm::mat4 m(1.0f);
    for (const engine::Transform* p = &t; p && p != &ancestor; p = p->parent()) {
        m = glm::translate(glm::mat4(1.0f), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
            glm::scale(glm::mat4(1.0f), p->localScale()) * m;
    }
    return m;
}

// The largest of a pose's scales along its axes.
float largestScale(const glm::mat4& pose) {
    const glm::mat3 m(pose);
    return std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
}

// One mesh drawn at a pose, with the faces of it to keep and the step down its stand-in chain
// drawn (-1: its coarsest).
struct Placed {
    const engine::Mesh* mesh = nullptr;
    glm::mat4 pose{1.0f};
    unsigned keep = faces::kAll;
    int level = -1;
};

// The mesh `level` steps down a mesh's stand-in chain (-1: its coarsest), or its coarsest when the
// chain is shorter.
const engine::Mesh* atLevel(const engine::Mesh* mesh, int level) {
    for (int i = 0; (level < 0 || i < level) && mesh->lowDetail(); ++i) mesh = mesh->lowDetail().get();
    return mesh;
}

// A closed convex solid as the planes of its triangles (outward normal, offset), in the merged
// mesh's space.
struct Solid {
    std::vector<glm::vec4> planes;
    bool holds(const glm::vec3& p) const {
        // 1 cm inside every face, so a triangle on the surface is never taken for one inside.
        for (const glm::vec4& plane : planes) {
            if (glm::dot(glm::vec3(plane), p) - plane.w > -0.01f) return false;
        }
        return true;
    }
};

Solid solidOf(const engine::Mesh& mesh, const glm::mat4& pose) {
    const std::vector<engine::MeshVertex>& v = mesh.vertices();
    const std::vector<std::uint32_t>& idx = mesh.indices();
    const glm::vec3 middle = glm::vec3(pose * glm::vec4(mesh.boundsCenter(), 1.0f));
    Solid solid;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const glm::vec3 a = glm::vec3(pose * glm::vec4(v[idx[t]].position, 1.0f));
        const glm::vec3 b = glm::vec3(pose * glm::vec4(v[idx[t + 1]].position, 1.0f));
        const glm::vec3 c = glm::vec3(pose * glm::vec4(v[idx[t + 2]].position, 1.0f));
        glm::vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        if (length < 1e-9f) continue;  // a sliver at a pole
        n /= length;
        if (glm::dot(n, a - middle) < 0.0f) n = -n;
        solid.planes.emplace_back(n, glm::dot(n, a));
    }
    return solid;
}

// A part as every step of its stand-in chain: a point inside all of them is inside the part at
// whatever step it is drawn.
struct Hider {
    std::vector<Solid> steps;
    bool holds(const glm::vec3& p) const {
        for (const Solid& s : steps) {
            if (!s.holds(p)) return false;
        }
        return !steps.empty();
    }
};

Hider hiderOf(const Placed& piece) {
    Hider h;
    for (const engine::Mesh* m = piece.mesh; m; m = m->lowDetail().get()) h.steps.push_back(solidOf(*m, piece.pose));
    return h;
}

// The pieces' triangles, each piece at its step of its stand-in chain, each triangle kept when it
// faces a kept way and, with `hide`, does not lie wholly inside another piece or one of `hiders`
// (a triangle whose corners are all inside a convex solid is inside it).
std::shared_ptr<engine::Mesh> mergedMesh(const std::vector<Placed>& pieces, bool hide = false,
                                         const std::vector<Placed>& hiders = {}) {
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Hider> solids;
    if (hide) {
        for (const Placed& piece : pieces) solids.push_back(hiderOf(piece));
        for (const Placed& hider : hiders) solids.push_back(hiderOf(hider));
    }
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const Placed& piece = pieces[p];
        const engine::Mesh* mesh = atLevel(piece.mesh, piece.level);
        const glm::mat4& m = piece.pose;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
        const std::vector<engine::MeshVertex>& v = mesh->vertices();
        const std::vector<std::uint32_t>& idx = mesh->indices();
        std::map<std::uint32_t, std::uint32_t> copied;  // the mesh's vertex -> the merged one
        const auto copy = [&](std::uint32_t i) {
            auto [it, added] = copied.try_emplace(i, static_cast<std::uint32_t>(vertices.size()));
            if (added) {
                vertices.push_back(
                    {glm::vec3(m * glm::vec4(v[i].position, 1.0f)), glm::normalize(normalMatrix * v[i].normal)});
            }
            return it->second;
        };
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 n = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
            if ((faceOf(n) & piece.keep) == 0) continue;
            bool hidden = false;
            for (std::size_t s = 0; s < solids.size() && !hidden; ++s) {
                if (s == p) continue;
                hidden = true;
                for (std::size_t k = 0; k < 3 && hidden; ++k) {
                    hidden = solids[s].holds(glm::vec3(m * glm::vec4(v[idx[t + k]].position, 1.0f)));
                }
            }
            if (hidden) continue;
            for (std::size_t k = 0; k < 3; ++k) indices.push_back(copy(idx[t + k]));
        }
    }
    return engine::Mesh::create(std::move(vertices), std::move(indices));
}

// The round pieces merged, each at its step of its chain, then again each time one of them would
// step down its chain on its own (a part steps by its own radius on screen, the merged mesh by the
// merged renderer's radius `radius`; 0: this mesh's), so the merged mesh draws what the parts
// would at every distance.
std::shared_ptr<const engine::Mesh> mergedChain(std::vector<Placed> pieces, const std::vector<Placed>& hiders,
                                                float radius = 0.0f) {
    std::shared_ptr<engine::Mesh> mesh = mergedMesh(pieces, true, hiders);
    if (radius <= 0.0f) radius = mesh->boundsRadius();
    // Where each piece steps down next, in pixels of the merged renderer's radius.
    std::vector<float> at(pieces.size(), 0.0f);
    float next = 0.0f;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const engine::Mesh* now = atLevel(pieces[i].mesh, pieces[i].level);
        if (!now->lowDetail() || pieces[i].mesh->boundsRadius() <= 0.0f) continue;
        const float own = pieces[i].mesh->boundsRadius() * largestScale(pieces[i].pose);
        at[i] = now->lowDetailPixels() * radius / own;
        next = std::max(next, at[i]);
    }
    if (next <= 0.0f) {
        // Every piece at its coarsest: the merged mesh goes where the largest of them would be too
        // small to draw, so it shows no speck they would not.
        float largest = 0.0f;
        for (const Placed& piece : pieces)
            largest = std::max(largest, piece.mesh->boundsRadius() * largestScale(piece.pose));
        if (largest > 0.0f && largest < radius) {
            mesh->setLowDetail(engine::Mesh::create({}, {}), engine::DrawListBuilder::kMinPixels * radius / largest);
        }
        return mesh;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (at[i] >= next * 0.9999f) ++pieces[i].level;
    }
    mesh->setLowDetail(mergedChain(std::move(pieces), hiders, radius), next);
    return mesh;
}

// A child of `parent` drawing the merged mesh of `key`, made by `make` on its first use.
engine::GameObject* mergedChild(engine::GameObject& parent, const std::string& name, const std::string& key,
                                const std::function<std::shared_ptr<const engine::Mesh>()>& make,
                                const glm::vec3& color, bool glow) {
    // Built on the main thread with the prefabs; a few kilobytes each, kept for the run.
    static std::map<std::string, std::shared_ptr<const engine::Mesh>> made;
    std::shared_ptr<const engine::Mesh>& mesh = made[key];
    if (!mesh) mesh = make();
    return glow ? glowPart(parent, name, mesh, glm::vec3(0.0f), glm::vec3(1.0f), color)
                : part(parent, name, mesh, glm::vec3(0.0f), glm::vec3(1.0f), color);
}

}  // namespace

engine::GameObject* part(engine::GameObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                         const glm::vec3& position, const glm::vec3& scale, const glm::vec3& color,
                         const glm::vec3& eulerDeg) {
    engine::GameObject* go = engine::GameObject::create(name, &parent);
    go->transform().setLocalPosition(position);
    go->transform().setLocalEulerAngles(eulerDeg);
    go->transform().setLocalScale(scale);
    go->setLayer(parent.layer());
    engine::Material material;
    material.color = glm::vec4(color, 1.0f);
    go->addComponent<engine::MeshRenderer>(std::move(mesh), material);
    return go;
}

engine::GameObject* glowPart(engine::GameObject& parent, const std::string& name,
                             std::shared_ptr<const engine::Mesh> mesh, const glm::vec3& position,
                             const glm::vec3& scale, const glm::vec3& color, const glm::vec3& eulerDeg) {
    engine::GameObject* go = part(parent, name, std::move(mesh), position, scale, color, eulerDeg);
    go->getComponent<engine::MeshRenderer>()->material().emissive = color * 0.7f;
    return go;
}

engine::GameObject* mergedPart(engine::GameObject& parent, const std::string& name, const std::string& key,
                               const std::vector<MergedPiece>& pieces, const glm::vec3& color, bool glow) {
    return mergedChild(
        parent, name, key,
        [&] {
            std::vector<Placed> placed;
            for (const MergedPiece& piece : pieces) {
                const auto* mr = piece.part ? piece.part->getComponent<engine::MeshRenderer>() : nullptr;
                if (!mr || !mr->mesh()) continue;
                placed.push_back({mr->mesh().get(), poseIn(parent.transform(), piece.part->transform()), piece.keep});
            }
            return mergedMesh(placed);
        },
        color, glow);
}

engine::GameObject* mergedRound(engine::GameObject& parent, const std::string& name, const std::string& key,
                                const std::vector<const engine::GameObject*>& pieces,
                                const std::vector<const engine::GameObject*>& hiders, int level,
                                const glm::vec3& color) {
    const auto placed = [&parent, level](const std::vector<const engine::GameObject*>& parts) {
        std::vector<Placed> out;
        for (const engine::GameObject* p : parts) {
            const auto* mr = p ? p->getComponent<engine::MeshRenderer>() : nullptr;
            if (!mr || !mr->mesh()) continue;
            out.push_back({mr->mesh().get(), poseIn(parent.transform(), p->transform()), faces::kAll, level});
        }
        return out;
    };
    return mergedChild(
        parent, name, key, [&] { return mergedChain(placed(pieces), placed(hiders)); }, color, false);
}

engine::GameObject* mergedShapes(engine::GameObject& parent, const std::string& name, const std::string& key,
                                 const std::vector<MergedShape>& shapes, const glm::vec3& color) {
    return mergedChild(
        parent, name, key,
        [&] {
            std::vector<Placed> placed;
            for (const MergedShape& shape : shapes) {
                if (!shape.mesh) continue;
                const glm::mat4 pose = glm::translate(glm::mat4(1.0f), shape.position) *
                                       glm::mat4_cast(engine::Transform::fromEuler(shape.eulerDeg)) *
                                       glm::scale(glm::mat4(1.0f), shape.scale);
                placed.push_back({shape.mesh.get(), pose, shape.keep});
            }
            return mergedMesh(placed);
        },
        color, false);
}

engine::GameObject* group(engine::GameObject& parent, const std::string& name, const glm::vec3& position,
                          const glm::vec3& eulerDeg) {
    engine::GameObject* go = engine::GameObject::create(name, &parent);
    go->transform().setLocalPosition(position);
    go->transform().setLocalEulerAngles(eulerDeg);
    go->setLayer(parent.layer());
    return go;
}

engine::ParticleSettings fireSettings(float radius, float height) {
    engine::ParticleSettings s;
    s.duration = 1.0f;
    s.looping = true;
    s.rateOverTime = 40.0f;
    s.lifetime = 0.9f;
    s.lifetimeRandomness = 0.4f;
    s.startSpeed = height / 0.9f;
    s.speedRandomness = 0.5f;
    s.shape = engine::ParticleShape::Cone;
    s.coneAngle = 12.0f;
    s.radius = radius;
    s.startSize = radius * 1.1f + 0.6f;
    s.endSize = 0.3f;
    s.startColor = {1.0f, 0.78f, 0.25f, 0.95f};
    s.endColor = {0.95f, 0.22f, 0.05f, 0.0f};
    s.blend = engine::ParticleBlend::Additive;
    s.maxParticles = 80;
    return s;
}

engine::ParticleSettings smokeSettings(float radius, float height) {
    engine::ParticleSettings s;
    s.duration = 1.0f;
    s.looping = true;
    s.rateOverTime = 12.0f;
    s.lifetime = 3.0f;
    s.lifetimeRandomness = 0.3f;
    s.startSpeed = height / 3.0f;
    s.speedRandomness = 0.3f;
    s.shape = engine::ParticleShape::Cone;
    s.coneAngle = 15.0f;
    s.radius = radius;
    s.startSize = radius + 1.0f;
    s.endSize = radius * 2.5f + 3.0f;
    s.startColor = {0.20f, 0.19f, 0.18f, 0.75f};
    s.endColor = {0.45f, 0.45f, 0.46f, 0.0f};
    s.blend = engine::ParticleBlend::Alpha;
    s.maxParticles = 60;
    return s;
}

engine::ParticleSettings sparkSettings() {
    engine::ParticleSettings s;
    s.duration = 0.6f;
    s.looping = true;
    s.burstCount = 12;
    s.rateOverTime = 25.0f;
    s.lifetime = 0.5f;
    s.lifetimeRandomness = 0.5f;
    s.startSpeed = 6.0f;
    s.speedRandomness = 0.6f;
    s.shape = engine::ParticleShape::Sphere;
    s.startSize = 0.35f;
    s.endSize = 0.05f;
    s.startColor = {0.75f, 0.90f, 1.0f, 1.0f};
    s.endColor = {0.30f, 0.50f, 1.0f, 0.0f};
    s.gravity = 1.0f;
    s.blend = engine::ParticleBlend::Additive;
    s.maxParticles = 60;
    return s;
}

engine::GameObject* emitter(engine::GameObject& parent, const std::string& name,
                            const engine::ParticleSettings& settings, const glm::vec3& position) {
    // The emitter's cone runs along +Z: tip it up so flames and smoke rise.
    engine::GameObject* go = group(parent, name, position, {-90.0f, 0.0f, 0.0f});
    go->addComponent<engine::ParticleEmitter>(settings);
    return go;
}

float Dice::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<float>(m_state >> 8) / 16777216.0f;
}

int Dice::pick(int n) { return n <= 1 ? 0 : static_cast<int>(next() * static_cast<float>(n)) % n; }

}  // namespace content::city
