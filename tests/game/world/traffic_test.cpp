// Route cars: leftover distance carries round the corners, and far from the dinosaur a car moves
// in coarser steps along the same route.
#include "game/game_fixture.h"
#include "game/world/WaypointMover.h"

namespace {

using engine::GameObject;

class Traffic : public GameFixture {
protected:
    WaypointMover* car(const glm::vec3& offset) {
        GameObject* o = GameObject::create("Car");
        o->transform().setPosition(offset);
        auto* m = o->addComponent<WaypointMover>();
        // A 40 m square loop.
        m->Waypoints = {offset + glm::vec3(10.0f, 0.0f, 0.0f), offset + glm::vec3(10.0f, 0.0f, 10.0f),
                        offset + glm::vec3(0.0f, 0.0f, 10.0f), offset};
        m->Speed = 7.0f;
        return m;
    }
};

TEST_F(Traffic, NearAndFarCarsDriveTheSameRoute) {
    dino->transform().setPosition(glm::vec3(0.0f));
    WaypointMover* near = car({0.0f, 0.0f, 0.0f});
    WaypointMover* far = car({1000.0f, 0.0f, 0.0f});
    std::vector<glm::vec3> nearTrack, farTrack;
    for (int i = 0; i < 120; ++i) {  // 2 s, 14 m: round the first corner
        frames(1);
        if (i % 30 == 29) {
            nearTrack.push_back(near->transform().position());
            farTrack.push_back(far->transform().position() - glm::vec3(1000.0f, 0.0f, 0.0f));
        }
    }
    ASSERT_EQ(nearTrack.size(), 4u);
    for (std::size_t i = 0; i < nearTrack.size(); ++i) {
        EXPECT_LT(glm::distance(nearTrack[i], farTrack[i]), 7.0f * WaypointMover::kFarBatchSeconds + 0.01f) << i;
    }
    // 14 m along the loop: 10 m east, then 4 m north, exactly (the corner does not cost distance).
    EXPECT_NEAR(nearTrack.back().x, 10.0f, 0.05f);
    EXPECT_NEAR(nearTrack.back().z, 4.0f, 0.15f);
    EXPECT_GT(glm::dot(near->transform().forward(), glm::vec3(0.0f, 0.0f, 1.0f)), 0.99f) << "faces north";
}

TEST_F(Traffic, AStoppedCarStaysPut) {
    WaypointMover* c = car({0.0f, 0.0f, 0.0f});
    frames(10);
    c->Stop();
    const glm::vec3 at = c->transform().position();
    frames(30);
    EXPECT_EQ(c->transform().position(), at);
}

}  // namespace
