#pragma once
// Private to the physics module: Bullet's box-box test, skipped for a trigger pair
// whose two boxes stand as they stood at the last test.
//
// A trigger only asks whether it overlaps, and that cannot change while neither box
// moves against the other: the mouth trigger and the teeth ride the same animated
// head, so their relative pose holds still while both move every step. The manifold
// then keeps the contacts of the last test. Pairs with a solid on both sides are
// always tested: their contacts push bodies.

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace Platform::detail {

class TriggerBoxBox final : public btBoxBoxCollisionAlgorithm {
public:
    TriggerBoxBox(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                  const btCollisionObjectWrapper* body1)
        : btBoxBoxCollisionAlgorithm(nullptr, info, body0, body1) {}

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;

    struct CreateFunc final : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    bool _tested = false;   // a trigger pair was tested at the pose below
    btTransform _relative;  // body1's box in body0's box frame
    btVector3 _halfExtents0{0, 0, 0};
    btVector3 _halfExtents1{0, 0, 0};
};

}  // namespace Platform::detail
