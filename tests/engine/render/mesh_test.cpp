// Primitive meshes, custom meshes and the world matrix cache of MeshRenderer.
#include "render_fixture.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <functional>

using engine::Mesh;
using rendertest::RenderTest;

TEST(MeshTest, PrimitivesAreClosedOutwardAndSized) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<const Mesh>()> make;
        glm::vec3 halfExtent;
        // Defaults to the origin, so only the shapes that do not sit evenly around it need to give
        // a centre. The dome spans 0 to 0.5 in y, hence a centre of 0.25 and a half extent of
        // 0.25.
        glm::vec3 centre{0.0f};
    };
    const Case cases[] = {
        {"box", Mesh::box, {0.5f, 0.5f, 0.5f}},
        {"sphere", Mesh::sphere, {0.5f, 0.5f, 0.5f}},
        {"cylinder", Mesh::cylinder, {0.5f, 1.0f, 0.5f}},
        {"cone", Mesh::cone, {0.5f, 0.5f, 0.5f}},
        {"capsule", Mesh::capsule, {0.5f, 1.0f, 0.5f}},
        {"plane", Mesh::plane, {5.0f, 0.0f, 5.0f}},
        {"quad", Mesh::quad, {0.5f, 0.5f, 0.0f}},
        {"dome", Mesh::dome, {0.5f, 0.25f, 0.5f}, {0.0f, 0.25f, 0.0f}},
        {"box top", Mesh::boxTop, {0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.0f}},  // where the box's top face is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.make();
        ASSERT_TRUE(mesh);
        // This compares pointers, not contents: a second call must return the same object.
        EXPECT_EQ(mesh, c.make()) << "built once and shared";
        ASSERT_FALSE(mesh->indices().empty());
        ASSERT_EQ(mesh->indices().size() % 3, 0u);
        // The bounds start inside out, so the first vertex replaces both.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : mesh->vertices()) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        EXPECT_TRUE(glm::all(glm::epsilonEqual(hi, c.centre + c.halfExtent, 1e-4f)));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(lo, c.centre - c.halfExtent, 1e-4f)));
        // The bounding sphere holds every vertex and is no bigger than the box around them.
        for (const auto& v : mesh->vertices()) {
            EXPECT_LE(glm::length(v.position - mesh->boundsCenter()), mesh->boundsRadius() + 1e-5f);
        }
        // The radius is held between the largest half extent and the half diagonal. For the box
        // that is 0.5 to about 0.866.
        EXPECT_LE(mesh->boundsRadius(), glm::length(c.halfExtent) + 1e-5f);
        EXPECT_GE(mesh->boundsRadius(), std::max({c.halfExtent.x, c.halfExtent.y, c.halfExtent.z}) - 1e-5f);
        // Every real triangle faces the way its normals point (culling keeps the outside).
        const auto& vs = mesh->vertices();
        const auto& is = mesh->indices();
        for (std::size_t t = 0; t < is.size(); t += 3) {
            // The cross product of two edges points to the side given by the order of the corners,
            // and its length is twice the triangle's area.
            const glm::vec3 e =
                glm::cross(vs[is[t + 1]].position - vs[is[t]].position, vs[is[t + 2]].position - vs[is[t]].position);
            // A triangle collapsed to a line or a point has no facing to test.
            if (glm::length(e) < 1e-7f) continue;
            ASSERT_GT(glm::dot(e, vs[is[t]].normal), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(MeshTest, CustomMeshDropsBadTrianglesAndRewinds) {
    engine::LogCapture cap;
    const glm::vec3 up(0, 1, 0);
    // The second triangle names vertex 7 of only three and must go. The first is wound the wrong
    // way: (1,0,0) x (0,0,1) = (0,-1,0), against the upward normals, so its order has to be
    // reversed.
    auto mesh = Mesh::create({{{0, 0, 0}, up}, {{1, 0, 0}, up}, {{0, 0, 1}, up}}, {0, 1, 2, 0, 1, 7});
    ASSERT_EQ(mesh->indices().size(), 3u);
    EXPECT_TRUE(cap.contains("dropped 1"));
    const auto& v = mesh->vertices();
    const auto& i = mesh->indices();
    // The corners are read through the stored indices, so this sees the winding after the mesh has
    // corrected it.
    EXPECT_GT(glm::dot(glm::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position), up), 0.0f);
    const std::uint32_t revision = mesh->revision();
    // Emptying the mesh is a change like any other and must give a new revision.
    mesh->setData({}, {});
    EXPECT_NE(mesh->revision(), revision);
    EXPECT_NE(Mesh::box()->id(), Mesh::sphere()->id());
}

TEST_F(RenderTest, WorldMatrixCacheFollowsParentMoves) {
    openHeadless();
    engine::GameObject* parent = engine::GameObject::create("Parent");
    engine::GameObject* child = engine::GameObject::create("Child", parent);
    child->transform().setLocalPosition({1, 0, 0});
    child->transform().setLocalScale({2, 2, 2});
    auto* mr = child->addComponent<engine::MeshRenderer>(Mesh::box());
    // Column 3 of the matrix holds the translation. This first read also fills the cache, so the
    // later checks would catch a stale matrix.
    EXPECT_EQ(glm::vec3(mr->worldMatrix()[3]), glm::vec3(1, 0, 0));
    EXPECT_NEAR(mr->worldBoundsRadius(), 2.0f * Mesh::box()->boundsRadius(), 1e-5f);

    // Only the parent is touched from here on; the child has to notice the move through its
    // ancestors.
    parent->transform().setPosition({0, 5, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    const glm::vec3 moved(mr->worldMatrix()[3]);
    // A yaw of 90 degrees turns the child's offset (1,0,0) into (0,0,-1), and the parent's height
    // adds 5.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(moved, glm::vec3(0, 5, -1), 1e-5f)))
        << moved.x << "," << moved.y << "," << moved.z;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(mr->worldBoundsCenter(), moved, 1e-5f)));

    // No transform changes here, so the bounds must be refreshed because of the mesh alone. The
    // child's scale of 2 still applies to the new radius.
    mr->setMesh(Mesh::plane());
    EXPECT_NEAR(mr->worldBoundsRadius(), 2.0f * Mesh::plane()->boundsRadius(), 1e-4f) << "a new mesh refreshes bounds";
}
