#include "engine/render/RenderGrid.h"

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::size_t kAhead = 6;  // entries between a prefetch and its use

std::int64_t cellKey(const glm::vec3& p) {
    const auto x = static_cast<std::int64_t>(std::floor(p.x / RenderGrid::kCellSize));
    const auto z = static_cast<std::int64_t>(std::floor(p.z / RenderGrid::kCellSize));
    return (x << 32) ^ (z & 0xFFFFFFFFll);
}

}  // namespace

RenderGrid::RenderGrid() : m_cells(1) {}

RenderGrid::~RenderGrid() {
    for (Cell& cell : m_cells) {
        for (const Entry& e : cell.members) {
            MeshRenderer* r = e.renderer;
            if (r->m_watchedBy != this) continue;
            r->transform().setWatcher(nullptr);
            r->m_watchedBy = nullptr;
            r->m_changePending = false;
        }
    }
}

void RenderGrid::add(MeshRenderer* renderer, bool still) {
    if (renderer->m_gridSlot >= 0) return;
    renderer->m_stillFrames = 0;
    if (still) {
        renderer->refresh();  // its bounds (and a clean world matrix, so a move tells the watcher)
        settle(renderer);
    } else {
        addMoving(renderer);
    }
}

void RenderGrid::remove(MeshRenderer* renderer) {
    if (renderer->m_changePending) {
        m_changed.erase(std::find(m_changed.begin(), m_changed.end(), renderer));
        renderer->m_changePending = false;
    }
    if (renderer->m_gridSlot < 0) return;
    if (renderer->m_gridCell >= 0) {
        unsettle(renderer);
    } else {
        removeMoving(renderer);
    }
}

void RenderGrid::capture(Entry& entry, MeshRenderer* renderer) {
    capturePose(entry, renderer);
    entry.layer = static_cast<std::uint8_t>(renderer->gameObject().layer());  // 0-31, as setLayer keeps it
}

void RenderGrid::capturePose(Entry& entry, MeshRenderer* renderer) {
    entry.renderer = renderer;
    entry.centre = renderer->m_worldCenter;
    entry.radius = renderer->m_worldRadius;
    entry.detailScale = renderer->m_detailScale;
    entry.detailPixels = renderer->m_detailPixels;
    entry.standIn = renderer->m_standIn;
    const Transform* root = entry.detailScale > 0.0f ? renderer->wholeRoot() : nullptr;
    entry.inWhole = root != nullptr;
    if (root) entry.wholeCentre = glm::vec3(root->localToWorld() * glm::vec4(renderer->wholeCentre(), 1.0f));
    entry.drawable = renderer->m_mesh && !renderer->m_mesh->indices().empty();
}

void RenderGrid::refreshLayers() {
    for (Cell& cell : m_cells) {
        for (Entry& e : cell.members) e.layer = static_cast<std::uint8_t>(e.renderer->gameObject().layer());
    }
    for (Entry& e : m_moving) e.layer = static_cast<std::uint8_t>(e.renderer->gameObject().layer());
}

void RenderGrid::addMoving(MeshRenderer* renderer) {
    renderer->m_gridCell = -1;
    renderer->m_gridSlot = static_cast<int>(m_moving.size());
    capture(m_moving.emplace_back(), renderer);
    m_movingWholes.emplace_back().transform = &renderer->transform();
}

void RenderGrid::removeMoving(MeshRenderer* renderer) {
    const auto slot = static_cast<std::size_t>(renderer->m_gridSlot);
    m_moving[slot] = m_moving.back();
    m_moving[slot].renderer->m_gridSlot = static_cast<int>(slot);
    m_moving.pop_back();
    m_movingWholes[slot] = m_movingWholes.back();
    m_movingWholes.pop_back();
    renderer->m_gridSlot = -1;
}

void RenderGrid::settle(MeshRenderer* renderer) {
    const glm::vec3 lo = renderer->m_worldCenter - renderer->m_worldHalfSize;
    const glm::vec3 hi = renderer->m_worldCenter + renderer->m_worldHalfSize;
    int index = 0;  // wider than a cell: the cell of large ones
    if (renderer->m_worldHalfSize.x <= kCellSize && renderer->m_worldHalfSize.z <= kCellSize) {
        const auto [it, added] =
            m_cellOf.try_emplace(cellKey(renderer->m_worldCenter), static_cast<int>(m_cells.size()));
        if (added) m_cells.emplace_back();
        index = it->second;
    }
    Cell& cell = m_cells[static_cast<std::size_t>(index)];
    if (cell.members.empty()) {
        cell.lo = lo;
        cell.hi = hi;
    } else {
        cell.lo = glm::min(cell.lo, lo);
        cell.hi = glm::max(cell.hi, hi);
    }
    renderer->m_gridCell = index;
    renderer->m_gridSlot = static_cast<int>(cell.members.size());
    capture(cell.members.emplace_back(), renderer);
    // Watched from now on, if its transform has no other watcher (else the sweep finds its moves).
    Transform& t = renderer->transform();
    if (!t.watcher()) {
        t.setWatcher(renderer);
        renderer->m_watchedBy = this;
    }
    cell.changed = ++m_stamp;
    ++m_settled;
}

void RenderGrid::unsettle(MeshRenderer* renderer) {
    Cell& cell = m_cells[static_cast<std::size_t>(renderer->m_gridCell)];
    const auto slot = static_cast<std::size_t>(renderer->m_gridSlot);
    cell.members[slot] = cell.members.back();
    cell.members[slot].renderer->m_gridSlot = static_cast<int>(slot);
    cell.members.pop_back();
    renderer->m_gridCell = -1;
    renderer->m_gridSlot = -1;
    if (renderer->m_watchedBy) {
        renderer->transform().setWatcher(nullptr);
        renderer->m_watchedBy = nullptr;
    }
    cell.changed = ++m_stamp;
    --m_settled;
}

void RenderGrid::noteChanged(MeshRenderer* renderer) { m_changed.push_back(renderer); }

void RenderGrid::update() { update({}, {}); }

void RenderGrid::readWhole(WholeOf& whole, const MeshRenderer& renderer) {
    whole.root = renderer.wholeRoot();
    whole.centre = renderer.wholeCentre();
    whole.reach = renderer.wholeReach();
    whole.hierarchy = Transform::hierarchyStamp();
    whole.marks = MeshRenderer::wholeMarksStamp();
    whole.read = true;
}

bool RenderGrid::wholeOutOfView(const WholeOf& whole, int layer, const std::vector<View>& views,
                                const std::array<float, 32>& layerDistances) {
    const glm::mat4& m = whole.root->localToWorld();
    const glm::vec3 centre(m * glm::vec4(whole.centre, 1.0f));
    const float scale =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    const float reach = whole.reach * scale;
    const float limit = layerDistances[static_cast<std::size_t>(layer)];
    for (const View& view : views) {
        if (((view.cullingMask >> layer) & 1u) == 0) continue;
        // Each part's sphere lies inside the whole's, so the whole's tests are the parts' at most.
        if (limit > 0.0f && glm::distance(centre, view.position) - reach > limit) continue;
        if (sphereVisible(view.planes, centre, reach)) return false;
    }
    return true;
}

void RenderGrid::update(const std::vector<View>& views, const std::array<float, 32>& layerDistances) {
    if (const std::uint64_t layers = GameObject::layerStamp(); layers != m_layerStamp) {
        m_layerStamp = layers;
        refreshLayers();
    }
    const auto moveOut = [this](MeshRenderer* r) {
        // Moved (or its mesh changed): out of the cell before any camera looks for it there.
        unsettle(r);
        r->m_stillFrames = 0;
        addMoving(r);
    };
    if (--m_framesToSweep <= 0) {
        m_framesToSweep = kSweepFrames;
        for (Cell& cell : m_cells) {
            for (std::size_t i = 0; i < cell.members.size();) {
                MeshRenderer* r = cell.members[i].renderer;
                if (r->refresh()) {
                    moveOut(r);
                } else {
                    capturePose(cell.members[i], r);  // a mesh or marks changed unannounced
                    ++i;
                }
            }
        }
    }
    for (MeshRenderer* r : m_changed) {
        r->m_changePending = false;
        if (r->m_gridCell < 0) continue;
        if (r->refresh()) {
            moveOut(r);
        } else {
            // Same pose, but its mesh or detail marks may be new.
            capturePose(
                m_cells[static_cast<std::size_t>(r->m_gridCell)].members[static_cast<std::size_t>(r->m_gridSlot)], r);
        }
    }
    m_changed.clear();
    const bool gate = !views.empty();
    const std::uint64_t now = Transform::changeStamp();
    const std::uint64_t hierarchy = Transform::hierarchyStamp();
    const std::uint64_t marks = MeshRenderer::wholeMarksStamp();
    // The parts of a whole mostly follow each other in the list: the last whole's answer is
    // kept for the next part with the same root, sphere and layer.
    struct Judged {
        const Transform* root = nullptr;
        glm::vec3 centre{0.0f};
        float reach = 0.0f;
        int layer = -1;
        bool out = false;
    } last;
    const auto outOfView = [&](const WholeOf& w, int layer) {
        if (w.root != last.root || layer != last.layer || w.reach != last.reach || w.centre != last.centre) {
            last = {w.root, w.centre, w.reach, layer, wholeOutOfView(w, layer, views, layerDistances)};
        }
        return last.out;
    };
    for (std::size_t i = 0; i < m_moving.size();) {
        // What is posed a few entries ahead is asked for now, so its memory arrives meanwhile
        // (one last out of view most likely stays so, and is left alone).
        if (const std::size_t ahead = i + kAhead; ahead < m_moving.size() && !m_moving[ahead].outOfView) {
            const MeshRenderer* next = m_moving[ahead].renderer;
            __builtin_prefetch(&next->m_mesh);
            __builtin_prefetch(&next->m_world[2]);
            __builtin_prefetch(&next->m_transform);
            if (m_movingWholes[ahead].transform) m_movingWholes[ahead].transform->prefetch();
        }
        WholeOf& w = m_movingWholes[i];
        if (gate) {
            // Read again after any re-parenting (a piece carried off) or new whole marks.
            if (!w.read || w.hierarchy != hierarchy || w.marks != marks) readWhole(w, *m_moving[i].renderer);
            if (w.root && outOfView(w, m_moving[i].layer)) {
                // Looked at once every kSettleFrames frames (a walk up its transforms each frame
                // would cost more than the pose it saves): unchanged since the last look, it has
                // been still that long and settles as usual.
                if (++w.framesOut >= kSettleFrames) {
                    w.framesOut = 0;
                    const bool changed = w.transform->changedSince(w.lookedAt);
                    w.lookedAt = now;
                    if (!changed) {
                        MeshRenderer* r = m_moving[i].renderer;
                        r->refresh();
                        removeMoving(r);
                        settle(r);
                        continue;
                    }
                }
                m_moving[i].outOfView = true;
                ++i;
                continue;
            }
        }
        MeshRenderer* r = m_moving[i].renderer;
        m_moving[i].outOfView = false;
        if (r->refresh()) {
            r->m_stillFrames = 0;
            capturePose(m_moving[i], r);
            ++i;
        } else if (++r->m_stillFrames >= kSettleFrames) {
            removeMoving(r);
            settle(r);
        } else {
            capturePose(m_moving[i], r);  // its first pose, or marks set since
            ++i;
        }
    }
}

bool RenderGrid::changedSince(const std::array<glm::vec4, 6>& planes, std::uint64_t stamp) const {
    if (stamp >= m_stamp) return false;
    // Emptied cells still have the box of what left them.
    for (const Cell& cell : m_cells) {
        if (cell.changed > stamp && classify(planes, cell) != Side::Outside) return true;
    }
    return false;
}

RenderGrid::Side RenderGrid::classify(const std::array<glm::vec4, 6>& planes, const Cell& cell) {
    const glm::vec3 centre = (cell.lo + cell.hi) * 0.5f;
    const glm::vec3 half = (cell.hi - cell.lo) * 0.5f;
    bool inside = true;
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        const float d = glm::dot(n, centre) + p.w;
        const float reach = glm::dot(glm::abs(n), half);
        if (d < -reach) return Side::Outside;
        if (d < reach) inside = false;
    }
    return inside ? Side::Inside : Side::Partly;
}

}  // namespace engine
