// The walking robot: waking, the walk and the halt, shots every 3 s that hurt through walls half a
// second later, a hundred bullets or one contact, blowing apart, the kill credit and Nextmission.
#include "troop_fixture.h"

#include "engine/physics/Rigidbody.h"

#include <vector>

namespace {

// A robot without an animator gives an empty string, so a state comparison fails as a normal test
// failure instead of following a null pointer.
const char* machineState(const Robot_AI& r) { return r.m_Animator ? r.m_Animator->currentState().c_str() : ""; }

// Climbs from the object through its parents until it meets the root. The object itself is tested
// first, so the root counts as inside itself.
bool isInside(const engine::GameObject& o, const engine::GameObject& root) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &root) return true;
    }
    return false;
}

}  // namespace

class RobotTest : public TroopFixture {};

TEST_F(RobotTest, WakesOnlyOnceTheLevelRunsWalksAfterTheDinosaurAndHaltsAtItsStoppingDistance) {
    buildGround();
    // The flag must be off before the robot is made, because unit() already runs the robot's first
    // frame, in which it could wake.
    flow->Is_GameStarted = false;
    Robot_AI* r = unit<Robot_AI>("Robot", {0.0f, 0.0f, 170.0f});
    seconds(2.0f);
    EXPECT_FALSE(r->StartedFollowing) << "within 180, but the level has not started";
    EXPECT_FALSE(r->m_Animator->enabled()) << "asleep, its animation costs nothing";
    EXPECT_NEAR(distanceToDino(*r), 170.0f, 0.5f);
    flow->Is_GameStarted = true;
    frames(1);
    EXPECT_TRUE(r->StartedFollowing);
    EXPECT_TRUE(r->CanFollow);
    EXPECT_FLOAT_EQ(r->m_Animator->getFloat("Forwards"), 1.0f);
    seconds(1.0f);
    EXPECT_TRUE(r->m_Animator->enabled());
    EXPECT_STREQ(machineState(*r), "Walk");
    EXPECT_LT(distanceToDino(*r), 168.0f);
    // The expected halt is read from the agent, so the test follows the template if its stopping
    // distance changes.
    const float stop = r->m_agent->stoppingDistance();
    ASSERT_LT(secondsUntil([&] { return r->m_agent->isStopped(); }, 30.0f), 30.0f);
    EXPECT_NEAR(distanceToDino(*r), stop, 4.0f);
    EXPECT_FLOAT_EQ(r->m_Animator->getFloat("Forwards"), 0.0f);
    // The Forwards value drops at once, but the state machine needs a moment to leave Walk.
    seconds(0.5f);
    EXPECT_STREQ(machineState(*r), "Idle");
    // Its aim follows the dinosaur, CoorectionHeight above its pivot.
    const glm::vec3 aim =
        glm::normalize(glm::vec3(0.0f, r->CoorectionHeight, 0.0f) - r->RefPoint->transform().position());
    EXPECT_GT(glm::dot(r->RefPoint->transform().forward(), aim), 0.999f);
    // The dinosaur walks off: it follows.
    dino->transform().setPosition({0.0f, 0.0f, -100.0f});
    seconds(1.0f);
    EXPECT_FALSE(r->m_agent->isStopped());
    EXPECT_FLOAT_EQ(r->m_Animator->getFloat("Forwards"), 1.0f);
}

TEST_F(RobotTest, ShootsEveryThreeSecondsSeenOrNotAndTheTenArriveHalfASecondLater) {
    wall(50.0f);  // a building between them changes nothing
    Robot_AI* r = unit<Robot_AI>("Robot", {0.0f, 0.0f, 100.0f});
    // Awake in its first frame: the first shot 0.2 s on, its damage at 0.7 s, then every 3 s.
    std::vector<float> times;
    float last = health->DinoHealth;
    // Seven seconds are stepped frame by frame, so each loss of health can be dated to within 1/60
    // s.
    for (int i = 1; i <= static_cast<int>(7.0f * 60.0f); ++i) {
        frames(1);
        // Frame 13 is about 0.217 s, just after the shot at 0.2 s and well before its damage at
        // 0.7 s.
        if (i == 13) {
            EXPECT_TRUE(pool->child(0)->activeSelf()) << "the first pooled bullet flies";
            EXPECT_EQ(r->BulletCount, 1);
            EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f) << "the damage waits half a second";
        }
        if (health->DinoHealth < last) times.push_back(static_cast<float>(i) / 60.0f);
        last = health->DinoHealth;
    }
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.7f, 0.04f);
    EXPECT_NEAR(times[1], 3.7f, 0.04f);
    EXPECT_NEAR(times[2], 6.7f, 0.04f);
    // Three hits of 10 each: 100 - 30 = 70.
    EXPECT_FLOAT_EQ(health->DinoHealth, 70.0f);
    // The index wraps after 20.
    r->BulletCount = 21;
    seconds(3.0f);
    // From 21 the next shot goes back to bullet 0 and leaves the index at 1. The 3 s wait holds
    // exactly one shot, so the index has not moved on again.
    EXPECT_EQ(r->BulletCount, 1);
    // A mission stage completing, or the level failing, in the half second: no damage.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "mission completing" : "level failed");
        const float before = health->DinoHealth;
        // A pending ShotDino means that the shot has been fired but its damage has not landed. The
        // flags must be raised inside that gap to test the check made on arrival.
        ASSERT_LT(secondsUntil([&] { return r->isInvoking(&Robot_AI::ShotDino); }, 3.5f), 3.5f);
        if (which == 0) PlayArea::IsIn_missionComplete = true;
        if (which == 1) timer->Is_LevelFail = true;
        // 0.6 s outlasts the half second of delay but ends long before the next shot.
        seconds(0.6f);
        EXPECT_FLOAT_EQ(health->DinoHealth, before);
        // Both flags are cleared so that the second round tests its own flag alone. The first is
        // static and would otherwise stay set beyond this loop.
        PlayArea::IsIn_missionComplete = false;
        timer->Is_LevelFail = false;
    }
}

TEST_F(RobotTest, AHundredBulletsOrOneBodyContactDestroyIt) {
    // With the level not started the robot stays asleep, so no walking or shooting mixes with the
    // damage being counted.
    flow->Is_GameStarted = false;
    struct Case {
        const char* what;
        bool contact;
    };
    for (const Case& c : {Case{"bullets", false}, Case{"the dinosaur's body", true}}) {
        SCOPED_TRACE(c.what);
        Robot_AI* r = unit<Robot_AI>("Robot", {0.0f, 0.0f, 100.0f});
        if (c.contact) {
            main->CollionChecker(&r->gameObject());
        } else {
            // 99 bullets of 1 leave 1 of 100 health, and the bar's width follows at 1/100 = 0.01.
            // The hundredth bullet is the one that destroys it.
            for (int i = 0; i < 99; ++i) r->ReceiveHit(Hit{HitSource::Bullet, 1.0f, nullptr});
            EXPECT_FALSE(r->IsBlasted);
            EXPECT_FLOAT_EQ(r->TankHealth, 1.0f);
            EXPECT_NEAR(r->HealthObj->transform().localScale().x, 0.01f, 1e-5f);
            r->ReceiveHit(Hit{HitSource::Bullet, 1.0f, nullptr});
        }
        EXPECT_TRUE(r->IsBlasted);
        engine::GameObject::destroy(&r->gameObject());
        frames(1);
    }
    // Each of the two cases adds one kill; the count carries over from the first robot to the
    // second.
    EXPECT_EQ(DinoCollider::Count_Robots, 2);
}

TEST_F(RobotTest, BlowsApartOnceWithTheKillCredit) {
    buildGround();
    // With a target of three, a single kill is credited without reaching the mission's count.
    mission->Count_Robots = 3;
    Robot_AI* r = unit<Robot_AI>("Robot", {0.0f, 0.0f, 150.0f});
    seconds(2.0f);  // walking and shooting
    engine::GameObject& obj = r->gameObject();
    const int score = main->ScoreInGame;
    // 101 is more than the full 100 health, so a single call destroys the robot.
    r->RecieveDamage(101);
    EXPECT_EQ(DinoCollider::Count_Robots, 1);
    EXPECT_EQ(main->ScoreInGame, score + 100);
    EXPECT_EQ(mission->TargetCountDone, 1);
    EXPECT_EQ(obj.tag(), "SecondHit");
    EXPECT_EQ(obj.layer(), DinoCollider::kHitLayer);
    // With the agent off, navigation no longer moves the wreck.
    EXPECT_FALSE(r->m_agent->enabled());
    EXPECT_FALSE(r->DestroyObj->activeSelf());
    EXPECT_FALSE(r->HealthObj->parent()->activeSelf());
    EXPECT_TRUE(r->BlastEffect->activeSelf());
    auto* body = obj.getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The wreck's own body is frozen in height, so it does not drop, while the detached parts
    // below have gravity and fall.
    EXPECT_TRUE(body->freezePosition().y);
    ASSERT_EQ(r->ChildObjectForBlast.size(), 5u);
    for (const auto& part : r->ChildObjectForBlast) {
        ASSERT_TRUE(part);
        // The parts must have left the robot's hierarchy; as children they would still be carried
        // along by the wreck.
        EXPECT_FALSE(isInside(*part, obj)) << part->name() << " flies free of the wreck";
        auto* partBody = part->getComponent<engine::Rigidbody>();
        ASSERT_NE(partBody, nullptr) << part->name();
        EXPECT_FALSE(partBody->isKinematic());
        EXPECT_TRUE(partBody->useGravity());
    }
    const float headHeight = r->ChildObjectForBlast[0]->transform().position().y;
    seconds(1.0f);
    EXPECT_STREQ(machineState(*r), "Dead");
    EXPECT_LT(r->ChildObjectForBlast[0]->transform().position().y, headHeight - 1.0f) << "the head falls";
    EXPECT_TRUE(r->BlastEffect->activeSelf()) << "the blast plays out";
    // Together with the second above this makes 3.2 s, just past the 3 s after which the wreck's
    // body is removed.
    seconds(2.2f);
    EXPECT_FALSE(r->BlastEffect->activeSelf());
    EXPECT_EQ(obj.getComponent<engine::Rigidbody>(), nullptr) << "the wreck's body goes after 3 s";
    // Dead: more hits change nothing, and it fires no more.
    r->RecieveDamage(101);
    EXPECT_EQ(DinoCollider::Count_Robots, 1);
    // Health is reset because the robot may have hit the dinosaur before it died; only shots fired
    // from here on should count.
    health->DinoHealth = 100.0f;
    // Four seconds are longer than the 3 s between shots, so a firing timer still alive would show
    // as lost health.
    seconds(4.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, 100.0f);
    EXPECT_FALSE(r->isInvoking(&Robot_AI::shotNow));
}

TEST_F(RobotTest, OnlyARobotTaggedExactlyRobotCounts) {
    flow->Is_GameStarted = false;
    Robot_AI* r = unit<Robot_AI>("Robot", {0.0f, 0.0f, 100.0f});
    // The tag is changed after the robot has started, and the kill still goes uncounted: the tag
    // held at the moment of death decides.
    r->gameObject().setTag("RobotDecoy");
    const int score = main->ScoreInGame;
    r->RecieveDamage(101);
    EXPECT_TRUE(r->IsBlasted);
    EXPECT_EQ(DinoCollider::Count_Robots, 0);
    EXPECT_EQ(main->ScoreInGame, score);
    // Without any credit the robot is still destroyed and retagged like a counted one.
    EXPECT_EQ(r->gameObject().tag(), "SecondHit");
}

TEST_F(RobotTest, ItsNextmissionCompletesTheMissionStage) {
    flow->Is_GameStarted = false;
    Robot_AI* r = unit<Robot_AI>("Robot", {0.0f, 0.0f, 100.0f});
    engine::GameObject* next = engine::GameObject::create("NextStage");
    // The next stage starts switched off, so finding it active afterwards shows that the robot's
    // death turned it on.
    next->setActive(false);
    r->Nextmission = next;
    r->RecieveDamage(101);
    EXPECT_TRUE(PlayArea::IsIn_missionComplete);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(RobotTest, TakenOutOfTheLevelItHoldsItsFire) {
    Robot_AI* r = unit<Robot_AI>("Robot", {0.0f, 0.0f, 100.0f});
    // The first damage lands at about 0.7 s, so after 1 s the robot is known to be firing.
    seconds(1.0f);
    ASSERT_LT(health->DinoHealth, 100.0f);
    // Its timers run on while its object is off (the engine's rule), but nothing is fired.
    r->gameObject().setActive(false);
    const float before = health->DinoHealth;
    // The damage of two further shots would fall due in these 7 s, at about 3.7 s and 6.7 s from
    // the robot's start.
    seconds(7.0f);
    EXPECT_FLOAT_EQ(health->DinoHealth, before);
}
