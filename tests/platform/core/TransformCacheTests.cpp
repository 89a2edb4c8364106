// World poses and ActiveInHierarchy are kept between reads. Each case warms every
// cache, changes the tree one way, and compares what the transforms report with
// the same figures worked out afresh from the local poses up the parent chain.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTest {
namespace {

// The uncached computation: each level's translation, rotation and scale in turn.
glm::vec3 PointUpTheChain(const Transform& t, glm::vec3 p) {
    // Scale first, then rotation, then translation, and the result is handed to the parent as a
    // point in its space. Starting from zero gives the world position, because scale and rotation
    // leave zero alone at the first level.
    p = t.LocalRotation() * (p * t.LocalScale()) + t.LocalPosition();
    return t.Parent() ? PointUpTheChain(*t.Parent(), p) : p;
}
// The parent's rotation stands on the left, so the local turn is applied first. Normalizing at
// each level keeps rounding errors from growing with depth.
glm::quat RotationUpTheChain(const Transform& t) {
    return t.Parent() ? glm::normalize(RotationUpTheChain(*t.Parent()) * t.LocalRotation()) : t.LocalRotation();
}
// Multiplies the scales component by component and ignores the rotations between levels. Under
// turned, unevenly scaled parents this is an agreed figure for LossyScale, not an exact measure of
// the stretch.
glm::vec3 ScaleUpTheChain(const Transform& t) {
    return t.Parent() ? ScaleUpTheChain(*t.Parent()) * t.LocalScale() : t.LocalScale();
}
// One switched-off ancestor is enough to make the result false, whatever the object's own flag
// says.
bool ActiveUpTheChain(const Transform& t) {
    return t.gameObject().ActiveSelf() && (!t.Parent() || ActiveUpTheChain(*t.Parent()));
}

// root > mid > leaf, a second root `other`, all turned and unevenly scaled.
struct Tree {
    Transform* root;
    Transform* mid;
    Transform* leaf;
    Transform* other;
    std::vector<Transform*> extra;  // whatever a case adds
};

Transform& Place(const char* name, glm::vec3 position, glm::vec3 euler, glm::vec3 scale, Transform* parent) {
    Transform& t = GameObject::Create(name).transform();
    // Attached without keeping the world pose, and before the setters, so the values given are
    // plain local values relative to the parent.
    t.SetParent(parent, false);
    t.SetLocalPosition(position);
    t.SetLocalEulerAngles(euler);
    t.SetLocalScale(scale);
    return t;
}

// The results are thrown away; the reads matter because they fill what is kept. Without them a
// change would be checked against caches that were never filled, and a stale value could not show.
void ReadEverything(const Tree& tree) {
    for (Transform* t : {tree.root, tree.mid, tree.leaf, tree.other}) {
        (void)t->Position();
        (void)t->InverseTransformPoint({1, 1, 1});
        (void)t->gameObject().ActiveInHierarchy();
    }
}

// The name also becomes the test's name, so it must be unique and made of letters, digits or
// underscores. The tree is passed by reference because some cases replace a member or add to
// extra.
struct StaleCase {
    const char* name;
    std::function<void(Tree&, Runtime&)> change;
};

class TransformCache : public CoreFixture, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(TransformCache, ReadsMatchTheChainAfterAChange) {
    Tree tree{};
    // Turns and uneven scales at several levels make a wrong order of operations visible; with
    // plain poses many mistakes would cancel out.
    tree.root = &Place("root", {1, 2, 3}, {10, 20, 30}, {2, 1, 0.5f}, nullptr);
    tree.mid = &Place("mid", {0, 1, -2}, {0, 90, 15}, {1, 3, 1}, tree.root);
    tree.leaf = &Place("leaf", {4, 0, 1}, {-30, 0, 60}, {0.5f, 0.5f, 2}, tree.mid);
    tree.other = &Place("other", {-5, 0, 0}, {0, 45, 0}, {1, 2, 1}, nullptr);
    ReadEverything(tree);
    // A reader that keeps a transform's stamp must see a new one where the pose moved.
    struct Seen {
        Transform* transform;
        glm::mat4 pose;
        std::uint64_t stamp;
    };
    std::vector<Seen> seen;
    // A braced list is evaluated from left to right, so the matrix is read before the stamp and
    // the stamp belongs to that pose.
    for (Transform* t : {tree.root, tree.mid, tree.leaf, tree.other})
        seen.push_back({t, t->LocalToWorldMatrix(), t->WorldStamp()});

    GetParam().change(tree, runtime);

    for (const Seen& before : seen) {
        // Compares addresses only, since a destroyed transform must not be read. If a new object
        // took over the old address, the check goes on and asks for a new stamp there, which is
        // right because its pose differs.
        if (before.transform != tree.root && before.transform != tree.mid && before.transform != tree.leaf &&
            before.transform != tree.other)
            continue;  // gone
        // The test runs one way: a moved pose needs a new stamp, but a new stamp on an unmoved
        // pose is accepted. The first index of a glm matrix is the column, though for this
        // comparison the order makes no difference.
        bool moved = false;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                moved = moved || std::abs(before.transform->LocalToWorldMatrix()[c][r] - before.pose[c][r]) > 1e-6f;
        if (moved) {
            EXPECT_NE(before.transform->WorldStamp(), before.stamp) << before.transform->gameObject().name();
        }
    }

    std::vector<Transform*> all{tree.root, tree.mid, tree.leaf, tree.other};
    all.insert(all.end(), tree.extra.begin(), tree.extra.end());
    for (Transform* t : all) {
        SCOPED_TRACE(t->gameObject().name());
        // Away from the origin on all three axes, so the transform's own rotation and scale count
        // too; the origin alone would show only where it sits.
        const glm::vec3 sample{0.3f, -2, 5};
        const glm::vec3 position = PointUpTheChain(*t, glm::vec3(0));
        const glm::vec3 point = PointUpTheChain(*t, sample);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t->Position()[i], position[i], 1e-4f);
            EXPECT_NEAR(t->TransformPoint(sample)[i], point[i], 1e-4f);
            // Feeds the independently computed world point back in, so an outdated inverse cannot
            // hide behind an equally outdated forward matrix. The margin is wider because undoing
            // a small scale enlarges rounding errors.
            EXPECT_NEAR(t->InverseTransformPoint(point)[i], sample[i], 1e-3f);
            EXPECT_NEAR(t->LossyScale()[i], ScaleUpTheChain(*t)[i], 1e-5f);
        }
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
        // the absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(t->Rotation(), RotationUpTheChain(*t))), 1.0f, 1e-5f);
        EXPECT_EQ(t->gameObject().ActiveInHierarchy(), ActiveUpTheChain(*t));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TransformCache,
    ::testing::Values(
        StaleCase{"ParentMoved",
                  [](Tree& tree, Runtime&) {
                      // The leaf itself is not touched, so it has to learn of the move through its
                      // parent.
                      tree.mid->SetLocalPosition({7, -1, 2});
                  }},
        StaleCase{"GrandparentRotated",
                  [](Tree& tree, Runtime&) {
                      tree.root->SetEulerAngles({45, -60, 5});
                  }},
        StaleCase{"GrandparentScaled",
                  [](Tree& tree, Runtime&) {
                      tree.root->SetLocalScale({3, 0.25f, 1});
                  }},
        StaleCase{"LeafPlacedInTheWorld",
                  [](Tree& tree, Runtime&) {
                      // A world pose given to a transform two levels down has to be converted to
                      // local values first. The expected figures are then rebuilt from those, so
                      // what the setter stored and what is read must agree.
                      tree.leaf->SetPositionAndRotation({1, 1, 1}, glm::quat({0.1f, 0.2f, 0.3f}));
                  }},
        StaleCase{"GrandparentMovedWhileAChildWasRead",
                  [](Tree& tree, Runtime&) {
                      // The leaf's cache is fresh again after the first move; the second must reach it.
                      tree.root->SetLocalPosition({0, 5, 0});
                      (void)tree.mid->Position();
                      // Only mid has been read since the first move, so the branch may be partly
                      // fresh and partly stale when this second change arrives.
                      tree.root->SetLocalRotation(glm::quat({0.5f, 0, 0}));
                  }},
        StaleCase{"ReparentedKeepingTheWorldPose", [](Tree& tree, Runtime&) { tree.mid->SetParent(tree.other, true); }},
        StaleCase{"ReparentedKeepingTheLocalPose",
                  [](Tree& tree, Runtime&) { tree.mid->SetParent(tree.other, false); }},
        StaleCase{"Detached", [](Tree& tree, Runtime&) { tree.mid->SetParent(nullptr, false); }},
        StaleCase{"LookedAtAPoint",
                  [](Tree& tree, Runtime&) {
                      tree.mid->LookAt({10, 3, -4});
                  }},
        StaleCase{"GrandparentDeactivated", [](Tree& tree, Runtime&) { tree.root->gameObject().SetActive(false); }},
        StaleCase{"MovedUnderAnInactiveParent",
                  [](Tree& tree, Runtime&) {
                      tree.other->gameObject().SetActive(false);
                      (void)tree.other->gameObject().ActiveInHierarchy();
                      // The flag of mid itself stays on throughout. Its kept ActiveInHierarchy was
                      // true and must become false purely because of the new parent.
                      tree.mid->SetParent(tree.other, true);
                  }},
        StaleCase{"ReactivatedAbove",
                  [](Tree& tree, Runtime&) {
                      // The leaf goes from active to inactive here, stays inactive when mid comes
                      // back because root is off by then, and is active again only after the last
                      // line. The reads in between make sure each stage is really kept.
                      tree.mid->gameObject().SetActive(false);
                      (void)tree.leaf->gameObject().ActiveInHierarchy();
                      tree.root->gameObject().SetActive(false);
                      tree.mid->gameObject().SetActive(true);
                      (void)tree.leaf->gameObject().ActiveInHierarchy();
                      tree.root->gameObject().SetActive(true);
                  }},
        StaleCase{"ChildDestroyedAndANewOneMade",
                  [](Tree& tree, Runtime& runtime) {
                      // The new object may take the freed memory: it must not inherit a pose.
                      GameObject::Destroy(tree.leaf->gameObject());
                      // Destruction is carried out with the frame, so the old leaf has to be gone
                      // before the new one is made.
                      runtime.Frame(1.0f / 60.0f);
                      // Replaces the pointer to the destroyed leaf, which the checks would
                      // otherwise follow.
                      tree.leaf = &Place("leaf2", {0, 0, 3}, {0, 0, 0}, {1, 1, 1}, tree.mid);
                  }},
        StaleCase{"CopiedFromATemplate",
                  [](Tree& tree, Runtime&) {
                      GameObject& copy = GameObject::Instantiate(tree.root->gameObject(), tree.other);
                      // Relies on the copy keeping the names and the nesting of the original.
                      Transform& copyLeaf = *copy.transform().Find("mid/leaf");
                      (void)copyLeaf.Position();
                      // The original and the copy move apart: each keeps its own cache.
                      tree.root->SetLocalPosition({9, 9, 9});
                      copy.transform().SetLocalEulerAngles({0, 0, 90});
                      // All three levels of the copy join the checks, next to the originals they
                      // were copied from.
                      tree.extra = {&copy.transform(), copyLeaf.Parent(), &copyLeaf};
                  }}),
    [](const ::testing::TestParamInfo<StaleCase>& param) { return std::string(param.param.name); });

// Systems that set the same pose every frame must not make every reader recompute.
TEST_F(CoreFixture, ASetterGivenTheHeldValueChangesNothing) {
    Transform& root = Place("root", {1, 2, 3}, {10, 20, 30}, {2, 1, 1}, nullptr);
    Transform& child = Place("child", {0, 1, 0}, {0, 45, 0}, {1, 1, 1}, &root);
    // Read back from the transform instead of being written out again, because a rotation rebuilt
    // from angles might differ in its last bits and count as a change.
    const glm::vec3 local = child.LocalPosition();
    const glm::quat turn = child.LocalRotation();
    // Covers the position, rotation, scale and parent of the child, and also a setter on the root,
    // since a needless change there would renew the child's stamp as well.
    const std::function<void()> same[] = {
        [&] { child.SetLocalPosition(local); },  [&] { child.SetLocalRotation(turn); },
        [&] { child.SetLocalScale({1, 1, 1}); }, [&] { root.SetLocalPosition({1, 2, 3}); },
        [&] { child.SetParent(&root); },
    };
    for (const auto& set : same) {
        const std::uint64_t changes = Transform::ChangeCount();
        const std::uint64_t stamp = child.WorldStamp();
        set();
        EXPECT_EQ(Transform::ChangeCount(), changes);
        EXPECT_EQ(child.WorldStamp(), stamp);
    }
    const std::uint64_t changes = Transform::ChangeCount();
    const std::uint64_t stamp = child.WorldStamp();
    // The counterpart to the loop: a count and a stamp that never moved at all would pass
    // everything above.
    root.SetLocalPosition({1, 2, 4});
    EXPECT_GT(Transform::ChangeCount(), changes);
    EXPECT_NE(child.WorldStamp(), stamp) << "a move above is a move";
}

}  // namespace
}  // namespace CoreTest
