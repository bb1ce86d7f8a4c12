#include "engine/render/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderGrid.h"
#include "engine/render/Renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

PartTallies* DrawListBuilder::s_partTallies = nullptr;

namespace {

void tallyPart(PartTallies& tallies, const DrawView& view, const MeshRenderer& mr, const Mesh& drawn, float distance) {
    const GameObject& o = mr.gameObject();
    std::string whole;
    if (const Transform* root = mr.wholeLevelsUp() > 0 ? mr.transform().parent() : nullptr) {
        for (int up = 1; up < mr.wholeLevelsUp() && root->parent(); ++up) root = root->parent();
        whole = root->gameObject().name();
    } else if (const Transform* parent = mr.transform().parent()) {
        whole = parent->gameObject().name();
    }
    // Bands by distance, in metres; the corner map (orthographic) is one band of its own.
    const char* band = view.orthographic ? "map" : distance < 40.0f ? "0-40" : distance < 120.0f ? "40-120" : "120+";
    PartTally& t = tallies[fmt::format("{} {}/{}", band, whole, o.name())];
    t.triangles += drawn.indices().size() / 3;
    ++t.instances;
}

}  // namespace

bool sphereVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
    for (const glm::vec4& p : planes) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
}

void DrawList::clear() {
    instances.clear();
    opaque.clear();
    ground.clear();
    transparent.clear();
}

DrawView DrawView::of(const Camera& camera, float heightPixels) {
    DrawView v;
    v.viewProjection = camera.viewProjectionMatrix();
    v.position = camera.transform().position();
    v.forward = camera.transform().forward();
    v.orthographic = camera.orthographic();
    v.pixelsPerMetre = v.orthographic ? heightPixels * 0.5f / camera.orthographicSize()
                                      : heightPixels * 0.5f / std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
    v.cullingMask = camera.cullingMask();
    return v;
}

std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);  // rows of vp as columns
    std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    return planes;
}

void DrawListBuilder::build(const DrawView& view, const RenderGrid& grid, const RenderSettings& settings, DrawList& out,
                            RenderStats& stats) {
    out.clear();
    m_gathered.clear();
    m_ground.clear();
    m_transparent.clear();
    m_accepted.clear();
    for (Bucket& b : m_buckets) b.items.clear();
    const auto planes = frustumPlanes(view.viewProjection);
    const glm::vec3 forwardAbs = glm::abs(view.forward);

    // Judged by the grid's copies of the bounds, layer and marks first: most candidates are turned
    // away, and those are never reached into.
    grid.forEachCandidate(planes, [&](const RenderGrid::Entry& e, bool wholly) {
        if (!e.drawable) return;
        if (e.outOfView || ((view.cullingMask >> e.layer) & 1u) == 0) {
            ++stats.culled;
            return;
        }
        // The grid brought the cached pose and bounds up to date this frame.
        const glm::vec3& centre = e.centre;
        const float radius = e.radius;
        const glm::vec3 toCentre = centre - view.position;
        const float distance = glm::length(toCentre);
        const float limit = settings.layerCullDistances[e.layer];
        if ((limit > 0.0f && distance - radius > limit) || (!wholly && !sphereVisible(planes, centre, radius))) {
            ++stats.culled;
            return;
        }
        const float pixelRadius =
            view.orthographic ? radius * view.pixelsPerMetre : radius * view.pixelsPerMetre / std::max(distance, 1e-3f);
        if (pixelRadius < kMinPixels) {
            ++stats.tooSmall;
            return;
        }
        // A detail goes while its whole is small on screen, a stand-in for details while it is not.
        // Parts of a whole judge it from its centre, so they all switch at one distance. Without a
        // whole a stand-in judges from the far side of its sphere, which holds the details it
        // replaces: it is drawn before the farthest of them goes.
        if (e.detailScale > 0.0f) {
            float judged = pixelRadius;
            if (!view.orthographic) {
                const float from =
                    e.inWhole ? glm::distance(e.wholeCentre, view.position) : distance + (e.standIn ? radius : 0.0f);
                judged = radius * view.pixelsPerMetre / std::max(from, 1e-3f);
            }
            if ((judged * e.detailScale < e.detailPixels) != e.standIn) {
                ++stats.details;
                return;
            }
        }
        m_accepted.push_back({e.renderer, centre, distance, pixelRadius});
    });

    // Then into each renderer that passed, asking for the memory of those a few ahead first: the
    // renderers lie all over the heap, and a wait for each in turn was most of the gathering.
    constexpr std::size_t kAhead = 6;
    for (std::size_t a = 0; a < m_accepted.size(); ++a) {
        if (a + kAhead < m_accepted.size()) {
            const MeshRenderer* next = m_accepted[a + kAhead].renderer;
            __builtin_prefetch(&next->m_mesh);
            __builtin_prefetch(&next->m_material);
            __builtin_prefetch(&next->m_world[2]);
            __builtin_prefetch(&next->m_worldHalfSize);
        }
        const Accepted& candidate = m_accepted[a];
        MeshRenderer* mr = candidate.renderer;
        const glm::vec3& centre = candidate.centre;
        const float distance = candidate.distance;
        const float pixelRadius = candidate.pixelRadius;
        const glm::vec3 toCentre = centre - view.position;
        const std::shared_ptr<const Mesh>& mesh = mr->m_mesh;
        if (!mesh || mesh->indices().empty()) continue;
        // Small on screen: the cheaper stand-ins, as far down their chain as the size allows.
        const std::shared_ptr<const Mesh>* drawn = &mesh;
        while ((*drawn)->lowDetail() && pixelRadius < (*drawn)->lowDetailPixels()) drawn = &(*drawn)->lowDetail();
        if ((*drawn)->indices().empty()) continue;  // a chain may end in nothing (too small to show)
        if (s_partTallies) tallyPart(*s_partTallies, view, *mr, **drawn, distance);

        const Material& mat = mr->m_material;
        const auto index = static_cast<std::uint32_t>(m_gathered.size());
        const float flags = (mat.unlit ? 1.0f : 0.0f) + (mat.fog ? 0.0f : 2.0f);
        m_gathered.push_back({mr->m_world, mat.color, glm::vec4(mat.emissive, flags)});
        ++stats.meshInstances;
        const glm::vec3& half = mr->m_worldHalfSize;
        if (mat.isTransparent()) {
            m_transparent.push_back({distance, index, drawn});
        } else if (mat.groundLayer) {
            m_ground.push_back({-(centre.y + half.y), index, drawn});  // highest top first
        } else {
            // Distance to the nearest point of the box (along the view axis for orthographic views).
            const float nearest = view.orthographic ? glm::dot(toCentre, view.forward) - glm::dot(forwardAbs, half)
                                                    : glm::length(glm::max(glm::abs(toCentre) - half, glm::vec3(0.0f)));
            auto [it, added] = m_bucketOf.try_emplace((*drawn)->id(), m_buckets.size());
            if (added) m_buckets.emplace_back();
            Bucket& bucket = m_buckets[it->second];
            if (bucket.mesh != *drawn) bucket.mesh = *drawn;
            bucket.items.push_back({nearest, index, drawn});
        }
    }

    const auto byKey = [](const Item& a, const Item& b) {
        return a.key < b.key || (a.key == b.key && a.index < b.index);
    };
    const auto emit = [&](const Item& item, const std::shared_ptr<const Mesh>& mesh, std::vector<DrawRun>& runs) {
        if (runs.empty() || runs.back().mesh != mesh) {
            runs.push_back({mesh, static_cast<std::uint32_t>(out.instances.size()), 0});
        }
        out.instances.push_back(m_gathered[item.index]);
        ++runs.back().count;
    };

    // Opaque: each mesh's instances near to far, the meshes by their nearest instance.
    m_bucketOrder.clear();
    for (std::size_t b = 0; b < m_buckets.size(); ++b) {
        Bucket& bucket = m_buckets[b];
        if (bucket.items.empty()) {
            bucket.mesh.reset();  // let go of meshes nobody draws (their GL copies follow)
            continue;
        }
        std::sort(bucket.items.begin(), bucket.items.end(), byKey);
        m_bucketOrder.push_back({bucket.items.front().key, b});
    }
    std::sort(m_bucketOrder.begin(), m_bucketOrder.end());
    for (const auto& [nearest, b] : m_bucketOrder) {
        const Bucket& bucket = m_buckets[b];
        for (const Item& item : bucket.items) emit(item, bucket.mesh, out.opaque);
    }
    // Ground layers, highest first; transparent far to near.
    std::sort(m_ground.begin(), m_ground.end(), byKey);
    for (const Item& item : m_ground) emit(item, *item.mesh, out.ground);
    std::sort(m_transparent.begin(), m_transparent.end(),
              [](const Item& a, const Item& b) { return a.key > b.key || (a.key == b.key && a.index < b.index); });
    for (const Item& item : m_transparent) emit(item, *item.mesh, out.transparent);
}

}  // namespace engine
