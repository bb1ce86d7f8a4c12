// Agents walking the mesh: arrival, holding, teleports, avoidance, off-mesh goals, console fields.
#include "nav_fixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include "DetourCrowd.h"

#include <cmath>

using namespace engine;
using navtest::box;
using navtest::flatDistance;
using navtest::ground;
using navtest::groundWithWall;
using navtest::run;
using navtest::spawnAgent;

namespace {

// The start and goal used by most tests on the walled ground. They lie on opposite sides of the
// wall at z = 0, so the straight line between them is blocked and a route has to go round an end
// at z = 10 or z = -10.
const glm::vec3 kWest{-6.0f, 0.0f, 0.0f};
const glm::vec3 kEast{6.0f, 0.0f, 0.0f};

// Ignores height and uses strict bounds: x = 0.9, z = 2 counts as inside, while a point exactly on
// a face at x = 1 does not.
bool insideWall(const glm::vec3& p) { return std::fabs(p.x) < 1.0f && std::fabs(p.z) < 10.0f; }

struct ArriveCase {
    const char* name;
    float stoppingDistance;
    bool autoBraking;
};

// Steps frame by frame rather than through run, because the detour and the wall check need the
// position at each frame and not just at the end.
TEST(NavAgentMove, ReachesAGoalBehindAWallAndStopsWithinStoppingDistance) {
    const ArriveCase cases[] = {
        {"stop at the goal", 0.0f, true},
        {"stop 2 m short", 2.0f, true},
        {"stop 2 m short without braking", 2.0f, false},
    };
    for (const ArriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        NavMesh& mesh = engine.service<NavMesh>();
        ASSERT_TRUE(mesh.build(groundWithWall()));
        NavAgent* agent = spawnAgent("Walker", kWest);
        agent->setStoppingDistance(c.stoppingDistance);
        agent->setAutoBraking(c.autoBraking);
        ASSERT_TRUE(agent->setDestination(kEast));
        // Either state is accepted, since the path may be ready within the call or still be
        // awaited.
        EXPECT_TRUE(agent->pathPending() || agent->hasPath());
        float widest = 0.0f;
        bool enteredWall = false;
        bool arrived = false;
        // Gives up after 1200 frames, 20 simulated seconds, so a stuck agent fails the arrived
        // check below instead of hanging the test.
        for (int frame = 0; frame < 60 * 20 && !arrived; ++frame) {
            engine.runFrame(1.0f / 60.0f);
            const glm::vec3 p = agent->transform().position();
            widest = std::max(widest, std::fabs(p.z));
            enteredWall = enteredWall || insideWall(p);
            // Distance alone would report arrival while the agent is still rolling, so it must
            // also be nearly at rest and have no path request outstanding. With a stopping
            // distance of 2 the distance part passes at 2.05 or less.
            arrived = !agent->pathPending() && agent->remainingDistance() <= c.stoppingDistance + 0.05f &&
                      glm::length(agent->velocity()) < 0.05f;
        }
        // One more second lets leftover motion die out before the resting place is measured.
        run(engine, 1.0f);
        const glm::vec3 end = agent->transform().position();
        EXPECT_TRUE(arrived);
        EXPECT_FALSE(enteredWall);
        EXPECT_GT(widest, 10.0f);  // it went round an end of the wall
        // Arriving does not drop the path; it is still held and still reported as complete.
        EXPECT_TRUE(agent->hasPath());
        EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
        EXPECT_LE(flatDistance(end, kEast), c.stoppingDistance + 0.1f);
        // A braking agent asked to stop 2 m short must rest between 1.7 and 2.1 m from the goal.
        // Without braking it may roll on past the 2 m mark, so just the upper limit applies. For a
        // stopping distance of 0 this lower limit is -0.3 and cannot fail.
        if (c.autoBraking) {
            EXPECT_GE(flatDistance(end, kEast), c.stoppingDistance - 0.3f);
        }
        EXPECT_NEAR(end.y, 0.0f, 0.3f);
        run(engine, 1.0f);
        EXPECT_LT(glm::distance(agent->transform().position(), end), 0.01f);  // stays put once there
    }
}

TEST(NavAgentMove, FacesItsVelocityAtItsAngularSpeed) {
    Engine engine;
    ASSERT_TRUE(engine.service<NavMesh>().build(groundWithWall()));
    NavAgent* agent = spawnAgent("Turner", {-6.0f, 0.0f, -12.0f});
    agent->setAngularSpeed(90.0f);
    // The whole line x = -6 is clear of the wall, so the heading stays constant and the yaw
    // measured below comes from turning alone.
    agent->setDestination({-6.0f, 0.0f, 12.0f});              // straight along +Z, facing +Z already
    agent->transform().setEulerAngles({0.0f, 180.0f, 0.0f});  // but turned to face -Z
    run(engine, 0.5f);
    // The checks below fold the yaw into one turn and measure its distance from 180, so turning
    // either way passes: -135 becomes 225, which is 45 away, and 135 is also 45 away.
    const float yawAfterHalf = agent->transform().eulerAngles().y;
    // 90 deg/s for 0.5 s: no more than ~45 degrees away from 180 yet.
    EXPECT_GT(std::fabs(std::fmod(yawAfterHalf + 360.0f, 360.0f) - 180.0f), 30.0f);
    EXPECT_LT(std::fabs(std::fmod(yawAfterHalf + 360.0f, 360.0f) - 180.0f), 50.0f);
    // Three seconds in total allow 270 degrees of turning, more than the 180 needed. The limit of
    // 0.99 on forward z means within about 8 degrees of +Z.
    run(engine, 2.5f);
    const glm::vec3 fwd = agent->transform().forward();
    EXPECT_GT(fwd.z, 0.99f);
}

enum class Hold { Stopped, TimeScaleZero, Disabled };

struct HoldCase {
    const char* name;
    Hold hold;
};

// Each way of holding runs on a fresh engine: the agent must not move while held, then must walk
// once released without being given its goal again.
TEST(NavAgentHold, StoppedPausedOrDisabledAgentsStayPut) {
    const HoldCase cases[] = {
        {"isStopped", Hold::Stopped},
        {"time scale 0", Hold::TimeScaleZero},
        {"disabled", Hold::Disabled},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        ASSERT_TRUE(engine.service<NavMesh>().build(groundWithWall()));
        NavAgent* agent = spawnAgent("Held", kWest);
        const glm::vec3 start = agent->transform().position();
        switch (c.hold) {
            case Hold::Stopped:
                agent->setIsStopped(true);
                break;
            case Hold::TimeScaleZero:
                // Acts on the clock, not on the agent, which stays enabled and is not marked as
                // stopped in this case.
                Time::setTimeScale(0.0f);
                break;
            case Hold::Disabled:
                agent->setEnabled(false);
                break;
        }
        // Set after the hold is in place, so this also covers a goal handed to an agent that is
        // stopped, paused or disabled. It has to survive until the release.
        agent->setDestination(kEast);
        run(engine, 3.0f);
        EXPECT_LT(glm::distance(agent->transform().position(), start), 0.01f);
        EXPECT_LT(glm::length(agent->velocity()), 0.01f);
        // Released, it walks to the goal it was given.
        switch (c.hold) {
            case Hold::Stopped:
                agent->setIsStopped(false);
                break;
            case Hold::TimeScaleZero:
                Time::setTimeScale(1.0f);
                break;
            case Hold::Disabled:
                agent->setEnabled(true);
                break;
        }
        // The shortest way round a wall end is about 24 m (11.2 m to a corner, 2 m across, 11.2 m
        // back), hence the long run.
        run(engine, 12.0f);
        EXPECT_LT(flatDistance(agent->transform().position(), kEast), 0.2f);
    }
}

TEST(NavAgentHold, StoppingMidWayKeepsThePath) {
    Engine engine;
    ASSERT_TRUE(engine.service<NavMesh>().build(groundWithWall()));
    NavAgent* agent = spawnAgent("Pauser", kWest);
    agent->setDestination(kEast);
    run(engine, 1.0f);
    agent->setIsStopped(true);
    run(engine, 1.0f);  // slows to a stop at its acceleration
    // Taken after the slowing-down second; measured at the moment of the stop, the braking
    // distance would count as movement.
    const glm::vec3 held = agent->transform().position();
    run(engine, 2.0f);
    EXPECT_LT(glm::distance(agent->transform().position(), held), 0.01f);
    // A dropped path could not be resumed, so a good part of the route must still be reported as
    // remaining while the agent stands.
    EXPECT_GT(agent->remainingDistance(), 5.0f);
    agent->setIsStopped(false);
    run(engine, 12.0f);
    EXPECT_LT(flatDistance(agent->transform().position(), kEast), 0.2f);
}

TEST(NavAgentEnable, DisabledAgentLeavesTheTransformToOthersAndReenablesOnTheMesh) {
    Engine engine;
    ASSERT_TRUE(engine.service<NavMesh>().build(groundWithWall()));
    NavAgent* agent = spawnAgent("Ragdoll", kWest);
    agent->setDestination(kEast);
    run(engine, 1.0f);
    agent->setEnabled(false);
    // Checked with no frame in between: disabling takes the agent out of the crowd within the
    // call.
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(engine.service<NavMesh>().activeAgentCount(), 0);
    // Physics throws it into the air: nothing pulls it back while disabled.
    const glm::vec3 thrown{-4.0f, 6.0f, 3.0f};
    agent->transform().setPosition(thrown);
    run(engine, 1.0f);
    // Exact equality is intended, as even a tiny correction written back to the transform would
    // show that the agent still drives it.
    EXPECT_EQ(agent->transform().position(), thrown);
    // It lands and is enabled again: back on the mesh right below, then on its way.
    agent->transform().setPosition({-4.0f, 0.3f, 3.0f});
    // The agent rejoins within this call, again without a frame. The walk that follows uses the
    // destination set before it was disabled.
    agent->setEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(flatDistance(agent->transform().position(), {-4.0f, 0.0f, 3.0f}), 0.05f);
    EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.3f);
    run(engine, 12.0f);
    EXPECT_LT(flatDistance(agent->transform().position(), kEast), 0.2f);
}

TEST(NavAgentWarp, WarpAndTeleportsMoveTheAgentAndKeepItsGoal) {
    struct Case {
        const char* name;
        bool byWarp;  // else by moving the transform
    };
    const Case cases[] = {{"warp", true}, {"transform moved by code", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        ASSERT_TRUE(engine.service<NavMesh>().build(groundWithWall()));
        NavAgent* agent = spawnAgent("Jumper", kWest);
        agent->setDestination({12.0f, 0.0f, 15.0f});
        // Half a second of walking means the agent is already under way when it is moved, so there
        // is an old place it could be dragged back to.
        run(engine, 0.5f);
        const glm::vec3 target{12.0f, 0.0f, 12.0f};
        if (c.byWarp) {
            EXPECT_TRUE(agent->warp(target));
            // A warp has moved the transform by the time it returns. The other branch has no such
            // check, because there the agent can only notice the change when the next frame runs.
            EXPECT_LT(flatDistance(agent->transform().position(), target), 0.05f);
        } else {
            agent->transform().setPosition(target);
        }
        engine.runFrame(1.0f / 60.0f);
        // One frame later it is walking from the new place, not dragged back to the old one.
        EXPECT_LT(flatDistance(agent->transform().position(), target), 0.2f);
        // The goal is 3 m beyond the target along z, so a short run is enough if the agent carries
        // on from its new place.
        run(engine, 3.0f);
        EXPECT_LT(flatDistance(agent->transform().position(), {12.0f, 0.0f, 15.0f}), 0.2f);
    }
}

TEST(NavAgentWarp, WarpOffTheMeshFailsAndStays) {
    Engine engine;
    ASSERT_TRUE(engine.service<NavMesh>().build(groundWithWall()));
    NavAgent* agent = spawnAgent("Jumper", kWest);
    // A frame runs first so that the position recorded next is the one the agent has settled on;
    // it is compared exactly after the failed warp.
    engine.runFrame(1.0f / 60.0f);
    const glm::vec3 before = agent->transform().position();
    LogCapture cap;
    EXPECT_FALSE(agent->warp({100.0f, 0.0f, 100.0f}));
    EXPECT_TRUE(cap.contains("cannot warp"));
    EXPECT_EQ(agent->transform().position(), before);
    EXPECT_TRUE(agent->isOnNavMesh());
}

struct CrossCase {
    const char* name;
    glm::vec3 aFrom, aTo, bFrom, bTo;
};

// In both cases the agents start 8 m from the origin and would reach it together, so keeping
// straight on would bring them into each other.
TEST(NavAgentAvoid, CrossingAgentsKeepApart) {
    const CrossCase cases[] = {
        {"head on", {-8, 0, 0}, {8, 0, 0}, {8, 0, 0}, {-8, 0, 0}},
        {"at right angles", {-8, 0, 0}, {8, 0, 0}, {0, 0, -8}, {0, 0, 8}},
    };
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        NavBuildInput in;
        in.walkableBoxes.push_back(ground());
        ASSERT_TRUE(engine.service<NavMesh>().build(in));
        NavAgent* a = spawnAgent("A", c.aFrom);
        NavAgent* b = spawnAgent("B", c.bFrom);
        a->setDestination(c.aTo);
        b->setDestination(c.bTo);
        float closest = 1e9f;
        // Runs the full 12 seconds with no early exit, so the smallest gap covers the whole
        // crossing and both agents have time to arrive.
        for (int frame = 0; frame < 60 * 12; ++frame) {
            engine.runFrame(1.0f / 60.0f);
            closest = std::min(closest, flatDistance(a->transform().position(), b->transform().position()));
        }
        const float radii = a->radius() + b->radius();
        // Allows a slight overlap: two agents of radius 0.5 would have to keep their centres more
        // than 0.8 apart.
        EXPECT_GT(closest, 0.8f * radii);
        EXPECT_LT(flatDistance(a->transform().position(), c.aTo), 0.3f);
        EXPECT_LT(flatDistance(b->transform().position(), c.bTo), 0.3f);
    }
}

// Far from the player's eye an agent drops its obstacle-avoidance sampling and its corridor
// shortcuts (the costly part of a crowd) and takes them up again as the centre comes near; it
// still walks its path to its goal either way.
TEST(NavAgentAvoid, AgentsFarFromTheDetailCentreSteerWithoutAvoidance) {
    Engine engine;
    NavBuildInput in;
    // The larger ground has to take in the agents at x = 70, which must be far enough from the
    // origin to count as distant.
    in.walkableBoxes.push_back(ground(160.0f));
    NavMesh& mesh = engine.service<NavMesh>();
    ASSERT_TRUE(mesh.build(in));
    NavAgent* nearby = spawnAgent("Near", {0.0f, 0.0f, 0.0f});
    NavAgent* distant = spawnAgent("Far", {70.0f, 0.0f, 0.0f});
    NavAgent* plain = spawnAgent("Plain", {70.0f, 0.0f, 10.0f});
    nearby->setAvoidanceQuality(2);
    distant->setAvoidanceQuality(2);
    plain->setAvoidanceQuality(0);
    distant->setDestination({70.0f, 0.0f, -10.0f});
    // Reads the update flags straight from the Detour crowd, so it tests what the simulation uses
    // rather than a setting stored on the agent. The agent must be in the crowd for its index to
    // be usable.
    const auto avoids = [&](NavAgent* a) {
        return (mesh.crowd()->getAgent(a->crowdIndex())->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
    };
    const auto shortcuts = [&](NavAgent* a) {
        return (mesh.crowd()->getAgent(a->crowdIndex())->params.updateFlags & DT_CROWD_OPTIMIZE_VIS) != 0;
    };
    // The centre is given again before each frame, not once, because it lapses when it is no
    // longer supplied; the last step below relies on that.
    const auto framesWithCentre = [&](glm::vec3 centre, int frames) {
        for (int i = 0; i < frames; ++i) {
            mesh.setDetailCentre(centre);
            engine.runFrame(1.0f / 60.0f);
        }
    };
    struct Step {
        const char* what;
        bool giveCentre;
        glm::vec3 centre;
        bool nearAvoids, farAvoids;
    };
    // The steps share one engine and their order matters, since each must change flags left by the
    // one before. A centre at x = 60 is 60 m from the first agent and at most about 14 m from the
    // other two, so the roles swap.
    const Step steps[] = {
        {"no centre: all avoid", false, {}, true, true},
        {"centre at the first", true, {0.0f, 0.0f, 0.0f}, true, false},
        {"centre moved to the second", true, {60.0f, 0.0f, 0.0f}, false, true},
        {"centre no longer given", false, {}, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.giveCentre) {
            framesWithCentre(step.centre, 30);
        } else {
            run(engine, 0.5f);
        }
        EXPECT_EQ(avoids(nearby), step.nearAvoids);
        EXPECT_EQ(avoids(distant), step.farAvoids);
        // Shortcuts are looked for only where avoidance is sampled, also by an agent asking for none.
        EXPECT_EQ(shortcuts(distant), step.farAvoids);
        // This agent stands close to the distant one and changes over with it, though its own
        // avoidance quality is 0.
        EXPECT_EQ(shortcuts(plain), step.farAvoids);
        EXPECT_EQ(mesh.avoidsLess(*distant), !step.farAvoids);
        EXPECT_FALSE(avoids(plain));  // asked for none, near or far
    }
    // Far again for the rest of its walk: it arrives all the same.
    framesWithCentre({0.0f, 0.0f, 0.0f}, 60 * 10);
    EXPECT_TRUE(mesh.avoidsLess(*distant));
    EXPECT_LT(flatDistance(distant->transform().position(), {70.0f, 0.0f, -10.0f}), 0.6f);
}

TEST(NavAgentDestination, OffMeshGoalsFailOrClampWithALogLine) {
    Engine engine;
    ASSERT_TRUE(engine.service<NavMesh>().build(groundWithWall()));
    NavAgent* agent = spawnAgent("Seeker", kWest);
    // A valid goal comes first, so there is something for the rejected ones below to leave
    // untouched.
    ASSERT_TRUE(agent->setDestination({-6.0f, 0.0f, 5.0f}));
    {
        LogCapture cap;
        EXPECT_FALSE(agent->setDestination({0.0f, 0.0f, 90.0f}));  // nothing near
        EXPECT_TRUE(cap.contains("off the navigation mesh"));
        EXPECT_TRUE(cap.contains("Seeker"));
        EXPECT_FALSE(agent->setDestination({NAN, 0.0f, 0.0f}));
        EXPECT_TRUE(cap.contains("non-finite"));
    }
    EXPECT_LT(flatDistance(agent->destination(), {-6.0f, 0.0f, 5.0f}), 0.05f);  // previous goal kept
    // Inside the wall: heads for the nearest mesh point beside it.
    EXPECT_TRUE(agent->setDestination({0.9f, 1.0f, 2.0f}));
    EXPECT_NEAR(agent->destination().x, 1.8f, 0.4f);
    EXPECT_NEAR(agent->destination().z, 2.0f, 0.4f);
    run(engine, 12.0f);
    // Measured against the clamped destination, as the requested point can never be reached.
    EXPECT_LT(flatDistance(agent->transform().position(), agent->destination()), 0.2f);
}

TEST(NavAgentDestination, UnreachableIslandGivesAPartialPath) {
    Engine engine;
    NavBuildInput in;
    // The two boxes span x from -15 to -5 and from 5 to 15, with their tops at y = 0, which leaves
    // a 10 m gap that no path crosses.
    in.walkableBoxes.push_back(box({-10.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}));
    in.walkableBoxes.push_back(box({10.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}));
    ASSERT_TRUE(engine.service<NavMesh>().build(in));
    NavAgent* agent = spawnAgent("Stranded", {-10.0f, 0.0f, 0.0f});
    // Succeeds because the goal itself lies on the mesh; that it cannot be reached shows up later,
    // in the path status.
    ASSERT_TRUE(agent->setDestination({10.0f, 0.0f, 0.0f}));
    run(engine, 6.0f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    EXPECT_GT(agent->transform().position().x, -6.6f);  // walked to the near edge (x = -5 less clearance)
    EXPECT_LT(agent->transform().position().x, -4.0f);
}

TEST(NavAgentJoin, AgentsMadeBeforeTheMeshJoinWhenItIsBuilt) {
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    NavAgent* agent = spawnAgent("Early", {-6.0f, 0.5f, 6.0f});
    // Without a mesh the goal can be neither checked nor routed to, so it is accepted and stays
    // pending until one is built.
    EXPECT_TRUE(agent->setDestination({6.0f, 0.0f, 6.0f}));
    EXPECT_TRUE(agent->pathPending());
    run(engine, 0.5f);
    EXPECT_FALSE(agent->isOnNavMesh());
    // Still at its spawn height of 0.5: an agent outside the mesh is not snapped down to the
    // ground.
    EXPECT_EQ(agent->transform().position(), glm::vec3(-6.0f, 0.5f, 6.0f));
    ASSERT_TRUE(mesh.build(groundWithWall()));
    // Joining happens inside build, before a frame runs, and the walk below uses the goal given
    // earlier.
    EXPECT_TRUE(agent->isOnNavMesh());
    run(engine, 14.0f);
    EXPECT_LT(flatDistance(agent->transform().position(), {6.0f, 0.0f, 6.0f}), 0.2f);
    // Clearing the mesh takes everyone out; rebuilding puts them back where they stand.
    mesh.clear();
    EXPECT_FALSE(agent->isOnNavMesh());
    ASSERT_TRUE(mesh.build(groundWithWall()));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(flatDistance(agent->transform().position(), {6.0f, 0.0f, 6.0f}), 0.2f);
}

TEST(NavAgentJoin, CrowdCapacityIsConfigurable) {
    Engine engine;
    NavMesh& mesh = engine.service<NavMesh>();
    EXPECT_GE(mesh.maxAgents(), 256);
    mesh.setMaxAgents(2);
    ASSERT_TRUE(mesh.build(groundWithWall()));
    LogCapture cap;
    spawnAgent("One", {-6.0f, 0.0f, -4.0f});
    spawnAgent("Two", {-6.0f, 0.0f, 0.0f});
    NavAgent* third = spawnAgent("Three", {-6.0f, 0.0f, 4.0f});
    EXPECT_FALSE(third->isOnNavMesh());
    EXPECT_TRUE(cap.contains("crowd is full"));
    // Raising the limit on a live mesh admits the waiting agent at once, with no rebuild, and the
    // count below shows that the first two are still in.
    mesh.setMaxAgents(3);
    EXPECT_TRUE(third->isOnNavMesh());
    EXPECT_EQ(mesh.activeAgentCount(), 3);
}

TEST(NavAgentCopy, InstantiateCopiesSettingsButNotThePath) {
    Engine engine;
    ASSERT_TRUE(engine.service<NavMesh>().build(groundWithWall()));
    NavAgent* original = spawnAgent("Enemy", kWest);
    original->setSpeed(6.0f);
    original->setStoppingDistance(1.5f);
    original->setDestination(kEast);
    GameObject* copyGo = GameObject::instantiate(original->gameObject(), {-6.0f, 0.0f, 5.0f}, glm::quat(1, 0, 0, 0));
    NavAgent* copy = copyGo->getComponent<NavAgent>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->speed(), 6.0f);
    EXPECT_EQ(copy->stoppingDistance(), 1.5f);
    EXPECT_FALSE(copy->hasPath());
    EXPECT_FALSE(copy->pathPending());
    EXPECT_TRUE(copy->isOnNavMesh());
    // The copy must hold a crowd slot of its own; sharing the index would make both objects follow
    // one simulated agent.
    EXPECT_NE(copy->crowdIndex(), original->crowdIndex());
    run(engine, 1.0f);
    // Had the goal come along with the settings, a second of running would have moved the copy off
    // its spawn point.
    EXPECT_LT(flatDistance(copy->transform().position(), {-6.0f, 0.0f, 5.0f}), 0.05f);
}

// Sets fields by name the way the console does.
class FieldSetter : public NullFieldVisitor {
public:
    using NullFieldVisitor::field;
    const char* target = "";
    glm::vec3 vec{0.0f};
    bool flag = false;
    // Writes through the reference when the name matches and leaves other fields as they are. The
    // using declaration above keeps the base overloads visible, which these two overrides would
    // otherwise hide.
    void field(const char* name, glm::vec3& value) override {
        if (std::string_view(name) == target) value = vec;
    }
    void field(const char* name, bool& value) override {
        if (std::string_view(name) == target) value = flag;
    }
};

TEST(NavAgentConsole, WritesToDestinationAndIsStoppedTakeEffect) {
    Engine engine;
    ASSERT_TRUE(engine.service<NavMesh>().build(groundWithWall()));
    NavAgent* agent = spawnAgent("Puppet", kWest);
    FieldSetter set;
    set.target = "isStopped";
    set.flag = true;
    agent->reflect(set);
    set.target = "destination";
    set.vec = glm::vec3(-6.0f, 0.0f, 8.0f);
    // The flag is still true here, but isStopped no longer matches the target name, so this pass
    // writes the destination alone.
    agent->reflect(set);
    run(engine, 2.0f);
    EXPECT_TRUE(agent->isStopped());
    // The new destination must not set a stopped agent moving; it takes effect once the flag is
    // cleared below.
    EXPECT_LT(flatDistance(agent->transform().position(), kWest), 0.01f);
    set.target = "isStopped";
    set.flag = false;
    agent->reflect(set);
    run(engine, 5.0f);
    EXPECT_LT(flatDistance(agent->transform().position(), {-6.0f, 0.0f, 8.0f}), 0.2f);
}

}  // namespace
