#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderGrid.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material)
    : m_mesh(std::move(mesh)), m_material(material) {}

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      m_mesh(other.m_mesh),
      m_material(other.m_material),
      m_detailScale(other.m_detailScale),
      m_detailPixels(other.m_detailPixels),
      m_standIn(other.m_standIn) {
    // The copy finds its own root.
    if (const Whole* w = other.m_whole.get()) {
        m_whole = std::make_unique<Whole>(Whole{w->levelsUp, w->rootName, w->centre, w->reach});
    }
}

std::uint64_t MeshRenderer::s_wholeMarksStamp = 0;

void MeshRenderer::setWhole(int levelsUp, const std::string& rootName, const glm::vec3& centre, float reach) {
    ++s_wholeMarksStamp;
    const bool valid = levelsUp > 0 && reach > 0.0f && std::isfinite(reach) && std::isfinite(centre.x) &&
                       std::isfinite(centre.y) && std::isfinite(centre.z);
    if (!valid) {
        m_whole.reset();  // not part of a whole
        return;
    }
    m_whole = std::make_unique<Whole>(Whole{levelsUp, rootName, centre, reach});
}

const glm::vec3& MeshRenderer::wholeCentre() const {
    static const glm::vec3 kNone(0.0f);
    return m_whole ? m_whole->centre : kNone;
}

const Transform* MeshRenderer::wholeRoot() const {
    if (!m_whole || m_whole->levelsUp <= 0) return nullptr;
    Whole& w = *m_whole;
    // Nothing anywhere was parented anew since the root was found: it is still the root.
    const std::uint64_t hierarchy = Transform::hierarchyStamp();
    if (w.rootFound && w.rootStamp == hierarchy) return w.root;
    const Transform* t = m_transform ? m_transform : &transform();
    for (int i = 0; i < w.levelsUp && t; ++i) t = t->parent();
    // The root must be the one named (a piece carried off elsewhere is no longer part of it).
    w.root = t && t->gameObject().name() == w.rootName ? t : nullptr;
    w.rootFound = true;
    w.rootStamp = hierarchy;
    return w.root;
}

namespace {

void collectActive(GameObject& o, std::uint32_t layers, std::vector<MeshRenderer*>& out) {
    if (!o.activeSelf()) return;  // hidden parts (a rival's unworn guns) are not in the standing whole
    if (auto* mr = o.getComponent<MeshRenderer>(); mr && ((layers >> o.layer()) & 1u) != 0) out.push_back(mr);
    for (std::size_t i = 0; i < o.childCount(); ++i) collectActive(*o.child(i), layers, out);
}

}  // namespace

void MeshRenderer::setWholeBelow(GameObject& root, float margin, std::uint32_t layers) {
    std::vector<MeshRenderer*> parts;
    for (std::size_t i = 0; i < root.childCount(); ++i) collectActive(*root.child(i), layers, parts);
    if (parts.empty() || !(margin >= 1.0f) || !std::isfinite(margin)) return;
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    for (MeshRenderer* mr : parts) {
        lo = glm::min(lo, mr->worldBoundsCenter() - mr->worldBoundsHalfSize());
        hi = glm::max(hi, mr->worldBoundsCenter() + mr->worldBoundsHalfSize());
    }
    const glm::vec3 centre = 0.5f * (lo + hi);
    float reach = 0.0f;
    for (MeshRenderer* mr : parts) {
        reach = std::max(reach, glm::distance(mr->worldBoundsCenter(), centre) + mr->worldBoundsRadius());
    }
    // Kept in the root's space and units, so the sphere follows the root wherever it goes.
    const Transform& rootPose = root.transform();
    const glm::vec3 s = glm::abs(rootPose.lossyScale());
    const float rootUnits = std::max({s.x, s.y, s.z, 1e-6f});
    const glm::vec3 localCentre = rootPose.inverseTransformPoint(centre);
    for (MeshRenderer* mr : parts) {
        int levelsUp = 0;
        for (const Transform* t = &mr->transform(); t && t != &rootPose; t = t->parent()) ++levelsUp;
        mr->setWhole(levelsUp, root.name(), localCentre, margin * reach / rootUnits);
    }
}

void MeshRenderer::setDetailOf(float wholeOverOwn, float wholePixels) {
    const bool valid =
        wholeOverOwn > 0.0f && wholePixels > 0.0f && std::isfinite(wholeOverOwn) && std::isfinite(wholePixels);
    m_detailScale = valid ? wholeOverOwn : 0.0f;
    m_detailPixels = valid ? wholePixels : 0.0f;
    m_standIn = false;
    transformChanged();  // the grid's copy of the marks follows
}

void MeshRenderer::setStandInOf(float wholeOverOwn, float wholePixels) {
    setDetailOf(wholeOverOwn, wholePixels);
    m_standIn = m_detailScale > 0.0f;
}

bool MeshRenderer::refresh() {
    if (!m_transform) m_transform = &transform();
    const Mesh* mesh = m_mesh.get();
    const std::uint32_t revision = mesh ? mesh->revision() : 0;
    // Cheap when nothing moved: the transform keeps its world matrix until it or a parent changes.
    const glm::mat4& world = m_transform->localToWorld();
    if (m_cached && world == m_world && m_cachedMesh == mesh && m_cachedMeshRevision == revision) return false;
    m_world = world;
    const float sx = glm::length(glm::vec3(m_world[0]));
    const float sy = glm::length(glm::vec3(m_world[1]));
    const float sz = glm::length(glm::vec3(m_world[2]));
    if (mesh) {
        m_worldCenter = glm::vec3(m_world * glm::vec4(mesh->boundsCenter(), 1.0f));
        m_worldRadius = mesh->boundsRadius() * std::max({sx, sy, sz});
        // The box's half size along the world axes: each axis of the mesh's box, turned and scaled.
        const glm::vec3& h = mesh->boundsHalfSize();
        const glm::mat3 m(m_world);
        m_worldHalfSize = glm::abs(m[0]) * h.x + glm::abs(m[1]) * h.y + glm::abs(m[2]) * h.z;
    } else {
        m_worldCenter = glm::vec3(m_world[3]);
        m_worldRadius = 0.0f;
        m_worldHalfSize = glm::vec3(0.0f);
    }
    m_cached = true;
    m_cachedMesh = mesh;
    m_cachedMeshRevision = revision;
    return true;
}

const glm::mat4& MeshRenderer::worldMatrix() {
    refresh();
    return m_world;
}

const glm::vec3& MeshRenderer::worldBoundsCenter() {
    refresh();
    return m_worldCenter;
}

float MeshRenderer::worldBoundsRadius() {
    refresh();
    return m_worldRadius;
}

const glm::vec3& MeshRenderer::worldBoundsHalfSize() {
    refresh();
    return m_worldHalfSize;
}

void MeshRenderer::reflect(FieldVisitor& v) {
    Component::reflect(v);
    glm::vec3 rgb(m_material.color);
    v.field("color", rgb);
    v.field("alpha", m_material.color.w);
    m_material.color = glm::vec4(rgb, m_material.color.w);
    v.field("emissive", m_material.emissive);
    v.field("unlit", m_material.unlit);
    v.field("detailWholeOverOwn", m_detailScale);
    v.field("detailPixels", m_detailPixels);
}

void MeshRenderer::setMesh(std::shared_ptr<const Mesh> mesh) {
    m_mesh = std::move(mesh);
    transformChanged();  // new bounds: the grid looks again
}

void MeshRenderer::transformChanged() {
    if (!m_watchedBy || m_changePending) return;
    m_changePending = true;
    m_watchedBy->noteChanged(this);
}

void MeshRenderer::onEnable() { Renderer::get().addMeshRenderer(this, gameObject().scene().isWaking()); }

void MeshRenderer::onDisable() {
    if (Renderer* r = Renderer::find()) r->removeMeshRenderer(this);
    // Never left watching a transform it may outlive (the renderer can be gone first).
    if (transform().watcher() == this) transform().setWatcher(nullptr);
    m_watchedBy = nullptr;
}

}  // namespace engine
