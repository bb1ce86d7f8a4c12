/*
 * Drives one walking object through a Detour crowd owned by the NavMesh service. The setters and
 * the console change settings, destination and stop flag here; syncToCrowd compares them with the
 * copies last applied or pushed and passes on the differences, and syncFromCrowd reads back
 * position, velocity and path state and writes the transform. A destination can outlive its crowd
 * request: m_hasDestination says there is somewhere to go, m_targetRequested that the crowd has
 * been asked, so a stop, a late mesh build or a lost crowd slot just means asking again. A crowd
 * index below 0 means the agent is not in the crowd.
 */
#include "engine/nav/NavAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include "DetourCrowd.h"
#include "DetourNavMesh.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {
namespace {

constexpr float kArriveEpsilon = 0.05f;    // metres: closer than this to the destination is there
constexpr float kMinBrakeSpeed = 0.25f;    // fraction of speed kept while braking, so the agent arrives
constexpr float kTurnMinSpeed = 0.1f;      // metres per second below which the facing is left alone
constexpr float kTeleportEpsilon = 1e-4f;  // metres a transform must move to count as moved by code

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Accepts commas or spaces between the numbers ("1,2,3" or "1 2 3"). On failure `out` keeps its
// old value; text after the third number is ignored.
bool parseVec3(const std::string& text, glm::vec3& out) {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    glm::vec3 v(0.0f);
    if (!(in >> v.x >> v.y >> v.z)) return false;
    out = v;
    return true;
}

}  // namespace

// Copies the settings alone. The crowd index, destination and path state stay with the source, so
// two agents never claim the same crowd slot.
NavAgent::NavAgent(const NavAgent& other) : Component(other), m_settings(other.m_settings) {}

void NavAgent::onEnable() { Engine::get().service<NavMesh>().registerAgent(*this); }

void NavAgent::onDisable() {
    // The engine or the mesh service may already be gone at shutdown, in which case there is
    // nothing to unregister from.
    if (!Engine::exists()) return;
    if (NavMesh* mesh = Engine::get().findService<NavMesh>()) mesh->unregisterAgent(*this);
}

bool NavAgent::setDestination(const glm::vec3& target) {
    if (!finite(target)) {
        logWarn("nav", "agent '{}': ignoring a non-finite destination", name());
        return false;
    }
    NavMesh& mesh = Engine::get().service<NavMesh>();
    // Without a mesh the target can't be checked or snapped, so it is stored as given and true is
    // returned. syncToCrowd requests it once the agent is in a crowd, and requestTarget drops it
    // if it turns out to be off the mesh.
    if (!mesh.isBuilt()) {
        m_destination = target;
        m_appliedDestination = target;
        m_hasDestination = true;
        m_targetRequested = false;
        m_arrived = false;
        m_pathPending = true;
        return true;
    }
    glm::vec3 snapped(0.0f);
    std::uint32_t ref = 0;
    if (!mesh.snap(target, snapped, ref)) {
        logWarn("nav",
                "agent '{}': destination ({:.2f}, {:.2f}, {:.2f}) is off the navigation mesh (nothing within "
                "{} m), keeping the previous one",
                name(), target.x, target.y, target.z, mesh.placementExtents().x);
        // Marks the kept destination as applied, so syncToCrowd doesn't take it for a new console
        // write.
        m_appliedDestination = m_destination;
        return false;
    }
    if (glm::distance(snapped, target) > 0.5f) {
        logDebug("nav",
                 "agent '{}': destination ({:.2f}, {:.2f}, {:.2f}) is off the mesh, heading for the nearest "
                 "point ({:.2f}, {:.2f}, {:.2f})",
                 name(), target.x, target.y, target.z, snapped.x, snapped.y, snapped.z);
    }
    // Both copies take the snapped point; if they differed, syncToCrowd would see a change and set
    // the destination again.
    m_destination = snapped;
    m_appliedDestination = snapped;
    m_hasDestination = true;
    m_arrived = false;
    m_targetRequested = false;
    m_pathPending = true;
    // A stopped agent, or one outside the crowd, just keeps the destination; setIsStopped(false)
    // or syncToCrowd makes the request later.
    if (m_crowdIndex >= 0 && !m_isStopped && mesh.crowd()) {
        // Braking on the last trip may have left the crowd with a lowered maximum speed, so full
        // speed is restored before setting off.
        if (!(m_pushed == m_settings) || m_pushedMaxSpeed != m_settings.speed) pushParams(mesh);
        mesh.crowd()->requestMoveTarget(m_crowdIndex, ref, &snapped.x);
        m_targetRequested = true;
    }
    return true;
}

// Sends the stored destination to the crowd. Callers must make sure that the agent has a crowd
// slot and the crowd exists. The point is snapped again because it may have been stored before the
// mesh was built, or the mesh may have changed since.
bool NavAgent::requestTarget(NavMesh& mesh) {
    glm::vec3 snapped(0.0f);
    std::uint32_t ref = 0;
    if (!mesh.snap(m_destination, snapped, ref)) {
        logWarn("nav",
                "agent '{}': destination ({:.2f}, {:.2f}, {:.2f}) is no longer on the navigation mesh; dropping it",
                name(), m_destination.x, m_destination.y, m_destination.z);
        // Forgetting the destination keeps syncToCrowd from retrying, and logging, on every call.
        m_hasDestination = false;
        m_pathPending = false;
        m_hasPath = false;
        m_pathStatus = NavPathStatus::Invalid;
        return false;
    }
    m_destination = snapped;
    m_appliedDestination = snapped;
    if (!(m_pushed == m_settings) || m_pushedMaxSpeed != m_settings.speed) pushParams(mesh);
    mesh.crowd()->requestMoveTarget(m_crowdIndex, ref, &snapped.x);
    m_targetRequested = true;
    m_pathPending = true;
    return true;
}

// Gives up the destination for good, unlike stopping, which keeps it for a later resume. The stop
// flag is left as it is.
void NavAgent::resetPath() {
    m_hasDestination = false;
    m_arrived = false;
    m_hasPath = false;
    m_pathPending = false;
    m_remainingDistance = 0.0f;
    m_pathStatus = NavPathStatus::Invalid;
    if (m_targetRequested && m_crowdIndex >= 0) {
        if (NavMesh* mesh = Engine::get().findService<NavMesh>(); mesh && mesh->crowd()) {
            mesh->crowd()->resetMoveTarget(m_crowdIndex);
        }
    }
    m_targetRequested = false;
}

bool NavAgent::warp(const glm::vec3& position) {
    if (!finite(position)) {
        logWarn("nav", "agent '{}': ignoring a warp to a non-finite position", name());
        return false;
    }
    NavMesh& mesh = Engine::get().service<NavMesh>();
    // In this case the object is moved even when the result is false; the result tells whether
    // there is mesh close enough to the new position.
    if (m_crowdIndex < 0) {
        // Not walking: move the object; it joins the crowd from there.
        transform().setPosition(position);
        NavHit hit;
        return mesh.isBuilt() && mesh.samplePosition(position, mesh.placementExtents().x, hit);
    }
    if (!mesh.reseat(*this, position)) {
        logWarn("nav", "agent '{}' cannot warp to ({:.2f}, {:.2f}, {:.2f}): off the navigation mesh; staying put",
                name(), position.x, position.y, position.z);
        return false;
    }
    // The old path started from the old place, so a new one is requested. An agent that had
    // already arrived is not sent back to its destination.
    if (m_hasDestination && !m_isStopped && !m_arrived) requestTarget(mesh);
    return true;
}

void NavAgent::setIsStopped(bool stopped) {
    m_isStopped = stopped;
    // Keeps the applied copy in step, so that syncToCrowd reacts to console writes and not to this
    // call.
    m_appliedStopped = stopped;
    if (m_crowdIndex < 0) return;
    NavMesh* mesh = Engine::get().findService<NavMesh>();
    if (!mesh || !mesh->crowd()) return;
    if (stopped) {
        // The crowd forgets the target but m_hasDestination stays set, which is what lets a resume
        // request it again.
        if (m_targetRequested) mesh->crowd()->resetMoveTarget(m_crowdIndex);
        m_targetRequested = false;
    } else if (m_hasDestination && !m_arrived && !m_targetRequested) {
        requestTarget(*mesh);
    }
}

void NavAgent::setSpeed(float metresPerSecond) {
    // Written as !(x >= 0) so that NaN, for which every comparison is false, is refused too. The
    // setters change m_settings alone; syncToCrowd notices the difference from m_pushed and
    // updates the crowd.
    if (!(metresPerSecond >= 0.0f) || !std::isfinite(metresPerSecond)) {
        logWarn("nav", "agent '{}': ignoring speed {} (must be >= 0), keeping {}", name(), metresPerSecond,
                m_settings.speed);
        return;
    }
    m_settings.speed = metresPerSecond;
}

void NavAgent::setAcceleration(float metresPerSecondSquared) {
    if (!(metresPerSecondSquared >= 0.0f) || !std::isfinite(metresPerSecondSquared)) {
        logWarn("nav", "agent '{}': ignoring acceleration {} (must be >= 0), keeping {}", name(),
                metresPerSecondSquared, m_settings.acceleration);
        return;
    }
    m_settings.acceleration = metresPerSecondSquared;
}

void NavAgent::setAngularSpeed(float degreesPerSecond) {
    // Infinity is accepted here, unlike in the other setters: it makes faceVelocity turn the whole
    // way in one step.
    if (!(degreesPerSecond >= 0.0f)) {
        logWarn("nav", "agent '{}': ignoring angular speed {} (must be >= 0), keeping {}", name(), degreesPerSecond,
                m_settings.angularSpeed);
        return;
    }
    m_settings.angularSpeed = degreesPerSecond;
}

void NavAgent::setStoppingDistance(float metres) {
    if (!(metres >= 0.0f) || !std::isfinite(metres)) {
        logWarn("nav", "agent '{}': ignoring stopping distance {} (must be >= 0), keeping {}", name(), metres,
                m_settings.stoppingDistance);
        return;
    }
    m_settings.stoppingDistance = metres;
}

void NavAgent::setRadius(float metres) {
    if (!(metres > 0.0f) || !std::isfinite(metres)) {
        logWarn("nav", "agent '{}': ignoring radius {} (must be > 0), keeping {}", name(), metres, m_settings.radius);
        return;
    }
    m_settings.radius = metres;
}

void NavAgent::setHeight(float metres) {
    if (!(metres > 0.0f) || !std::isfinite(metres)) {
        logWarn("nav", "agent '{}': ignoring height {} (must be > 0), keeping {}", name(), metres, m_settings.height);
        return;
    }
    m_settings.height = metres;
}

void NavAgent::setAvoidanceQuality(int quality) {
    if (quality < 0 || quality > 4) {
        logWarn("nav", "agent '{}': ignoring avoidance quality {} (must be 0-4), keeping {}", name(), quality,
                m_settings.avoidanceQuality);
        return;
    }
    m_settings.avoidanceQuality = quality;
}

// Records the crowd slot given to this agent, or its loss when index is negative. `placed` is the
// point on the mesh, without the base offset.
void NavAgent::attachToCrowd(int index, const glm::vec3& placed) {
    m_crowdIndex = index;
    // A request belongs to the slot it was made on. Clearing the flag while keeping
    // m_hasDestination makes syncToCrowd ask again on the new slot.
    m_targetRequested = false;
    m_velocity = glm::vec3(0.0f);
    if (index < 0) {
        m_pathPending = false;
        return;
    }
    m_nextPosition = placed + glm::vec3(0.0f, m_settings.baseOffset, 0.0f);
    Transform& t = transform();
    if (m_settings.updatePosition) t.setPosition(m_nextPosition);
    // Remembers the transform as left here, so syncToCrowd doesn't mistake this placement for a
    // move by game code.
    m_writtenVersion = t.version();
    m_writtenPosition = t.position();
}

void NavAgent::pushParams(NavMesh& mesh) { pushParams(mesh, m_settings.speed); }

// maxSpeed is separate from m_settings.speed because braking lowers it for a while without
// touching the user's setting.
void NavAgent::pushParams(NavMesh& mesh, float maxSpeed) {
    const dtCrowdAgentParams params = mesh.crowdParams(*this, maxSpeed);
    mesh.crowd()->updateAgentParameters(m_crowdIndex, &params);
    // These copies are what later calls compare against to decide whether the crowd needs an
    // update.
    m_pushed = m_settings;
    m_pushedMaxSpeed = maxSpeed;
}

void NavAgent::syncToCrowd(NavMesh& mesh) {
    Transform& t = transform();
    // The version is a cheap first test; the distance then tells a real move from a change that
    // left the position alone.
    if (m_settings.updatePosition && t.version() != m_writtenVersion) {
        const glm::vec3 p = t.position();
        if (glm::distance(p, m_writtenPosition) > kTeleportEpsilon) {
            // Moved by code: follow it onto the mesh, or leave the crowd until it is back near it.
            if (!mesh.reseat(*this, p)) {
                mesh.crowd()->removeAgent(m_crowdIndex);
                // The index is now -1, so the function must return before the steps below use it.
                // The destination survives for when the agent rejoins.
                attachToCrowd(-1, glm::vec3(0.0f));
                return;
            }
        } else {
            m_writtenVersion = t.version();
        }
    }
    // Console writes go straight into the fields; apply them as if set through the setters.
    if (m_destination != m_appliedDestination) {
        const glm::vec3 wanted = m_destination;
        // The old value is put back first, so if setDestination refuses the new one, the agent
        // keeps its previous destination and the refusal is logged once rather than on every call.
        m_destination = m_appliedDestination;
        setDestination(wanted);
    }
    if (m_isStopped != m_appliedStopped) {
        const bool wanted = m_isStopped;
        m_isStopped = m_appliedStopped;
        setIsStopped(wanted);
    }
    // Taking the smaller value keeps a braking limit in force. With the agent braking at 1.5 and
    // speed changed from 4 to 6, 1.5 is pushed, and syncFromCrowd then works out the new limit;
    // with speed changed to 1, 1 is pushed at once.
    if (!(m_pushed == m_settings)) pushParams(mesh, std::min(m_pushedMaxSpeed, m_settings.speed));
    // Picks up destinations still waiting for a request, such as those set before the mesh was
    // built or kept while the agent was out of the crowd. Without the m_arrived test, an agent at
    // its goal would be sent there again.
    if (m_hasDestination && !m_targetRequested && !m_isStopped && !m_arrived) requestTarget(mesh);
}

// Publishes the crowd's result for this agent: position, velocity, path state and remaining
// distance, then the transform. It also decides arrival and adjusts the braking speed.
void NavAgent::syncFromCrowd(NavMesh& mesh, float dt) {
    const dtCrowdAgent* ag = mesh.crowd()->getAgent(m_crowdIndex);
    if (!ag || !ag->active) return;
    const glm::vec3 npos(ag->npos[0], ag->npos[1], ag->npos[2]);
    m_nextPosition = npos + glm::vec3(0.0f, m_settings.baseOffset, 0.0f);
    m_velocity = glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]);

    if (m_targetRequested) {
        const unsigned char state = ag->targetState;
        m_pathPending = state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                        state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
        if (state == DT_CROWDAGENT_TARGET_FAILED) {
            logDebug("nav", "agent '{}': no path to ({:.2f}, {:.2f}, {:.2f})", name(), m_destination.x, m_destination.y,
                     m_destination.z);
            m_targetRequested = false;
            // Drops the unreachable destination; otherwise syncToCrowd would request the same
            // failing path again.
            m_hasDestination = false;
            m_hasPath = false;
            m_pathStatus = NavPathStatus::Invalid;
        } else if (state == DT_CROWDAGENT_TARGET_VALID) {
            m_hasPath = true;
            // A partial path ends at the closest point the search could reach, not at the
            // destination.
            m_pathStatus = ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
            float remaining = 0.0f;
            glm::vec3 prev = npos;
            // Adds up the legs through the corners ahead. From (0,0,0) through (3,0,0) to (3,0,4)
            // it is 3 + 4 = 7.
            for (int i = 0; i < ag->ncorners; ++i) {
                const glm::vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
                remaining += glm::distance(prev, c);
                prev = c;
            }
            // The crowd keeps only the next few corners, so the last one may not be the end of the
            // path. Having no corners counts as the end being in view, with distance 0, and so as
            // arrival.
            const bool endVisible = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
            if (!endVisible) {
                const float* end = ag->corridor.getTarget();
                // The part beyond the last known corner is taken as a straight line, so the
                // distance may read too short while the path still bends.
                remaining += glm::distance(prev, glm::vec3(end[0], end[1], end[2]));
            }
            m_remainingDistance = remaining;
            // kArriveEpsilon lets an agent with stopping distance 0 arrive, since it would rarely
            // hit the point exactly. The end must be in view because the distance is an estimate
            // until then.
            if (endVisible && remaining <= std::max(m_settings.stoppingDistance, kArriveEpsilon)) {
                mesh.crowd()->resetMoveTarget(m_crowdIndex);
                m_targetRequested = false;
                // The destination stays set after arrival; this flag is what stops a new request.
                m_arrived = true;
            } else {
                // Brake so as to come to rest at the stopping distance: v = sqrt(2 a d).
                float limit = m_settings.speed;
                if (m_settings.autoBraking && endVisible) {
                    // With acceleration 8, stopping distance 0.5 and 1.5 m remaining, room is 1
                    // and the limit sqrt(16) = 4. At speed 6 the floor is 1.5, so with room 0.04
                    // the computed 0.8 is raised to 1.5.
                    const float room = std::max(0.0f, remaining - m_settings.stoppingDistance);
                    limit = std::clamp(std::sqrt(2.0f * m_settings.acceleration * room),
                                       kMinBrakeSpeed * m_settings.speed, m_settings.speed);
                }
                // Changes within 2% of the speed (0.12 at speed 6) are skipped, which saves
                // updating the crowd for tiny differences.
                if (std::fabs(limit - m_pushedMaxSpeed) > 0.02f * m_settings.speed) pushParams(mesh, limit);
            }
        } else {
            // No corners to follow yet, so the straight-line distance is reported until the path
            // is ready.
            m_remainingDistance = glm::distance(npos, m_destination);
        }
    } else if (m_hasDestination) {
        m_pathPending = false;
        m_remainingDistance = glm::distance(npos, m_destination);
    } else {
        m_pathPending = false;
        m_remainingDistance = 0.0f;
    }

    Transform& t = transform();
    // Writes only when the position differs, so a standing agent leaves its transform alone.
    // m_nextPosition is kept up to date even with updatePosition off.
    if (m_settings.updatePosition && m_nextPosition != m_writtenPosition) t.setPosition(m_nextPosition);
    if (m_settings.updateRotation) faceVelocity(dt);
    // Must come after both the position and the rotation write, so that the next syncToCrowd sees
    // just the changes made by others.
    m_writtenVersion = t.version();
    m_writtenPosition = t.position();
}

void NavAgent::faceVelocity(float dt) {
    // The ground plane is X and Z, so flat.y holds the Z speed from here on.
    const glm::vec2 flat(m_velocity.x, m_velocity.z);
    if (dt <= 0.0f || glm::length(flat) < kTurnMinSpeed) return;
    Transform& t = transform();
    const glm::vec3 fwd = t.forward();
    // Yaw about +Y; positive turns +Z toward +X.
    const float current = glm::degrees(std::atan2(fwd.x, fwd.z));
    const float wanted = glm::degrees(std::atan2(flat.x, flat.y));
    // Brings the turn into -180..180 so the agent goes the short way round. From -170 to 170 the
    // difference is 340; 340 + 540 = 880, which leaves 160 after fmod, and minus 180 gives -20.
    // Adding 540 keeps the fmod argument from going negative.
    float delta = std::fmod(wanted - current + 540.0f, 360.0f) - 180.0f;
    const float maxStep = m_settings.angularSpeed * dt;
    // Limits the turn to this step's share: 120 degrees per second over 0.02 s allows 2.4 degrees.
    delta = std::clamp(delta, -maxStep, maxStep);
    if (std::fabs(delta) < 1e-3f) return;
    // The rotation is rebuilt from yaw alone, so any pitch or roll the object had is lost.
    t.setRotation(glm::angleAxis(glm::radians(current + delta), glm::vec3(0.0f, 1.0f, 0.0f)));
}

// Exposes the members directly, so a write here skips the setters. syncToCrowd finds it afterwards
// by comparing the settings, the stop flag and the destination with their applied copies.
void NavAgent::reflect(FieldVisitor& visitor) {
    Component::reflect(visitor);
    visitor.field("speed", m_settings.speed);
    visitor.field("acceleration", m_settings.acceleration);
    visitor.field("angularSpeed", m_settings.angularSpeed);
    visitor.field("stoppingDistance", m_settings.stoppingDistance);
    visitor.field("autoBraking", m_settings.autoBraking);
    visitor.field("radius", m_settings.radius);
    visitor.field("height", m_settings.height);
    visitor.field("baseOffset", m_settings.baseOffset);
    visitor.field("updatePosition", m_settings.updatePosition);
    visitor.field("updateRotation", m_settings.updateRotation);
    visitor.field("avoidanceQuality", m_settings.avoidanceQuality);
    visitor.field("isStopped", m_isStopped);
    visitor.field("destination", m_destination);
    visitor.field("remainingDistance", m_remainingDistance);
    visitor.field("hasPath", m_hasPath);
    visitor.field("pathPending", m_pathPending);
    visitor.field("pathStatus", m_pathStatus);
    visitor.field("velocity", m_velocity);
    // Computed for display into a local, so writing to this field doesn't change the agent.
    bool onMesh = isOnNavMesh();
    visitor.field("isOnNavMesh", onMesh);
    // The operations capture `this`, so they must not be called after the agent is destroyed.
    visitor.operation("resetPath", [this] { resetPath(); });
    visitor.operation("stop", [this] { setIsStopped(true); });
    visitor.operation("resume", [this] { setIsStopped(false); });
    visitor.operation("setDestination", [this](const std::string& text) {
        glm::vec3 v(0.0f);
        if (parseVec3(text, v)) {
            setDestination(v);
        } else {
            logWarn("nav", "agent '{}': setDestination wants \"x y z\", got \"{}\"", name(), text);
        }
    });
    visitor.operation("warp", [this](const std::string& text) {
        glm::vec3 v(0.0f);
        if (parseVec3(text, v)) {
            warp(v);
        } else {
            logWarn("nav", "agent '{}': warp wants \"x y z\", got \"{}\"", name(), text);
        }
    });
}

}  // namespace engine
