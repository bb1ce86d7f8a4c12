#pragma once
// Walks its object over the NavMesh: give it a destination and the crowd steers it there, around
// walls and other agents, and writes the position (and facing) back to the Transform every frame.
// Disabling the component (or deactivating the object) takes it out of the crowd, so physics or
// scripts may move the object freely; enabling puts it back at the nearest point of the mesh.
#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

#include <cstdint>

namespace engine {

class NavAgent : public Component {
    ENGINE_COMPONENT(NavAgent)
public:
    NavAgent() = default;
    // Copies the settings only; the copy joins the crowd on its own and has no destination.
    NavAgent(const NavAgent& other);

    // ---- Movement ----
    // Heads for the mesh point nearest `target` (within NavMesh::placementExtents). False, with a
    // log line, when no mesh point is near it; the previous destination then stays. Before the mesh
    // is built the destination is kept and used once the agent joins.
    bool setDestination(const glm::vec3& target);
    // The point being walked to (already snapped to the mesh).
    const glm::vec3& destination() const { return m_destination; }
    // Forgets the destination; the agent slows to a stop.
    void resetPath();
    // Moves the agent (and its object) to the mesh point nearest `position`, keeping its destination.
    // False, with a log line, when `position` is off the mesh.
    bool warp(const glm::vec3& position);

    // Holding stops the agent (it slows down at its acceleration) without forgetting its path.
    bool isStopped() const { return m_isStopped; }
    void setIsStopped(bool stopped);

    // ---- State, refreshed every frame by the crowd ----
    // Metres left along the path; the straight distance to the destination once arrived.
    float remainingDistance() const { return m_remainingDistance; }
    // A destination is set and a path to it (or towards it) exists.
    bool hasPath() const { return m_hasPath; }
    // The path is still being searched.
    bool pathPending() const { return m_pathPending; }
    // Whether the last path reaches the destination.
    NavPathStatus pathStatus() const { return m_pathStatus; }
    // Metres per second, world space.
    const glm::vec3& velocity() const { return m_velocity; }
    // Where the crowd has put the agent (the transform follows when updatePosition is set).
    const glm::vec3& nextPosition() const { return m_nextPosition; }
    // Walking in the crowd (mesh built, agent enabled and placed).
    bool isOnNavMesh() const { return m_crowdIndex >= 0; }
    // Slot in the Detour crowd, -1 when not walking.
    int crowdIndex() const { return m_crowdIndex; }

    // ---- Settings ----
    float speed() const { return m_settings.speed; }
    void setSpeed(float metresPerSecond);
    float acceleration() const { return m_settings.acceleration; }
    void setAcceleration(float metresPerSecondSquared);
    float angularSpeed() const { return m_settings.angularSpeed; }
    void setAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return m_settings.stoppingDistance; }
    void setStoppingDistance(float metres);
    bool autoBraking() const { return m_settings.autoBraking; }
    void setAutoBraking(bool on) { m_settings.autoBraking = on; }
    float radius() const { return m_settings.radius; }
    void setRadius(float metres);
    float height() const { return m_settings.height; }
    void setHeight(float metres);
    float baseOffset() const { return m_settings.baseOffset; }
    void setBaseOffset(float metres) { m_settings.baseOffset = metres; }
    bool updatePosition() const { return m_settings.updatePosition; }
    void setUpdatePosition(bool on) { m_settings.updatePosition = on; }
    bool updateRotation() const { return m_settings.updateRotation; }
    void setUpdateRotation(bool on) { m_settings.updateRotation = on; }
    // 0 = no avoidance of other agents, 1-4 = low to high quality (cost grows with quality).
    int avoidanceQuality() const { return m_settings.avoidanceQuality; }
    void setAvoidanceQuality(int quality);

    // Console fields and operations.
    void reflect(FieldVisitor& visitor) override;

    // Registers with the mesh's crowd when enabled.
    void onEnable() override;
    // Leaves the crowd; the transform stays where it is.
    void onDisable() override;
    // Makes sure the mesh holds no pointer to a destroyed agent.
    void onDestroy() override { onDisable(); }

    // Settings that a copy takes over (everything that is not runtime state).
    struct Settings {
        float speed = 3.5f;             // metres per second
        float acceleration = 8.0f;      // metres per second squared
        float angularSpeed = 120.0f;    // degrees per second
        float stoppingDistance = 0.0f;  // metres from the destination that count as arrived
        bool autoBraking = true;        // slow down so as to stop at stoppingDistance
        float radius = 0.5f;            // metres, kept from other agents
        float height = 2.0f;            // metres
        float baseOffset = 0.0f;        // metres from the mesh surface up to the transform's pivot
        bool updatePosition = true;     // write the crowd position to the transform
        bool updateRotation = true;     // turn the transform to face the velocity
        int avoidanceQuality = 2;       // 0 none, 1-4 low to high
        bool operator==(const Settings&) const = default;
    };
    const Settings& settings() const { return m_settings; }

private:
    friend class NavMesh;
    // The agent entered (index >= 0) or left (-1) the crowd; entering writes the placed position.
    void attachToCrowd(int index, const glm::vec3& placed);
    // Before the crowd runs: follows teleports, pushes changed settings and pending requests.
    void syncToCrowd(NavMesh& mesh);
    // After the crowd ran: reads position, velocity and path state back, handles arrival.
    void syncFromCrowd(NavMesh& mesh, float dt);
    bool requestTarget(NavMesh& mesh);
    void pushParams(NavMesh& mesh);
    void pushParams(NavMesh& mesh, float maxSpeed);
    void faceVelocity(float dt);

    Settings m_settings;

    // Runtime state: never copied.
    glm::vec3 m_destination{0.0f};
    bool m_hasDestination = false;
    bool m_targetRequested = false;  // the crowd has our current destination
    bool m_isStopped = false;
    bool m_arrived = false;
    float m_remainingDistance = 0.0f;
    bool m_hasPath = false;
    bool m_pathPending = false;
    NavPathStatus m_pathStatus = NavPathStatus::Invalid;
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_nextPosition{0.0f};
    int m_crowdIndex = -1;
    Settings m_pushed;                     // what the crowd last got
    float m_pushedMaxSpeed = 0.0f;         // speed limit the crowd last got (braking lowers it)
    int m_registryIndex = -1;              // slot in NavMesh's agent list
    glm::vec3 m_appliedDestination{0.0f};  // to notice console writes to destination
    bool m_appliedStopped = false;         // to notice console writes to isStopped
    std::uint64_t m_writtenVersion = 0;    // Transform::version() after our last write
    glm::vec3 m_writtenPosition{0.0f};
    bool m_placeWarned = false;
    bool m_far = false;  // beyond NavMesh::kAvoidanceRadius of the detail centre (no avoidance pushed)
};

}  // namespace engine
