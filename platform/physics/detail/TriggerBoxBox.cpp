/*
 * Runs Bullet's box-box test, but returns early for a pair with a trigger when the relative pose
 * and both box sizes match those of the last test. Each algorithm object remembers one pair's last
 * tested state, and the early return leaves the result as it is. A dispatcher obtains these
 * objects through the nested factory.
 */
#include "platform/physics/detail/TriggerBoxBox.h"

#include <new>

#include "platform/physics/detail/Records.h"

namespace Platform::detail {
namespace {

// Below this the relative pose is float noise of the two world poses (both are read
// from transforms down a parent chain). World units, and units of a rotation matrix.
constexpr btScalar StillTolerance = 1e-5f;

bool Near(const btVector3& a, const btVector3& b) {
    const btVector3 d = (a - b).absolute();
    return d.x() <= StillTolerance && d.y() <= StillTolerance && d.z() <= StillTolerance;
}

// The basis is compared row by row, so the tolerance applies to each matrix entry, not to an
// angle.
bool Near(const btTransform& a, const btTransform& b) {
    return Near(a.getOrigin(), b.getOrigin()) && Near(a.getBasis()[0], b.getBasis()[0]) &&
           Near(a.getBasis()[1], b.getBasis()[1]) && Near(a.getBasis()[2], b.getBasis()[2]);
}

// The cast holds only because this algorithm is meant for pairs of box shapes.
btVector3 HalfExtents(const btCollisionObjectWrapper* wrapper) {
    return static_cast<const btBoxShape*>(wrapper->getCollisionShape())->getHalfExtentsWithMargin();
}

bool IsTrigger(const btCollisionObjectWrapper* wrapper) {
    return wrapper->getCollisionObject()->getUserIndex() == TriggerTag;
}

}  // namespace

void TriggerBoxBox::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                     const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
    if (IsTrigger(body0) || IsTrigger(body1)) {
        const btTransform relative = body0->getWorldTransform().inverseTimes(body1->getWorldTransform());
        const btVector3 half0 = HalfExtents(body0);
        const btVector3 half1 = HalfExtents(body1);
        // Skipping leaves the remembered pose alone, so slow drift adds up against the last tested
        // pose until it passes the tolerance. Sizes are compared exactly, which catches a box
        // reshaped at the same address.
        if (_tested && Near(relative, _relative) && half0 == _halfExtents0 && half1 == _halfExtents1) return;
        _tested = true;
        _relative = relative;
        _halfExtents0 = half0;
        _halfExtents1 = half1;
    }
    btBoxBoxCollisionAlgorithm::processCollision(body0, body1, dispatchInfo, result);
}

btCollisionAlgorithm* TriggerBoxBox::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                          const btCollisionObjectWrapper* body0,
                                                                          const btCollisionObjectWrapper* body1) {
    // The size must be that of the derived class, to leave room for the remembered pose and sizes.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerBoxBox));
    return new (memory) TriggerBoxBox(info, body0, body1);
}

}  // namespace Platform::detail
