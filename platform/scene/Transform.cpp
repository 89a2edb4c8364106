/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it on
 * demand. A change marks cached values as out of date; World() rebuilds the matrix, rotation and
 * scale at the next read, asking the parent first, and WorldToLocal() rebuilds the inverse
 * separately. Whether an object is active in the hierarchy is cached in the same way under its own
 * mark. World-space setters convert their input into the parent's space and store local values, so
 * the parent link has to be right before they are called.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Platform {
namespace {

// Brings an angle into [0, 360) with about four decimals: -90 gives 270, and a value that rounds
// up to 360 becomes 0 in the last line.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod can land exactly on 360 after the addition for tiny negatives.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    // Round away float noise like 359.99997 so that read-back angles are stable.
    float rounded = std::round(wrapped * 1e4f) / 1e4f;
    return rounded >= 360.0f ? 0.0f : rounded;
}

}  // namespace

glm::quat QuatFromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);  // Z first, then X, then Y
}

// The Y-X-Z extraction matches the product order in QuatFromEuler, so the angles describe the same
// rotation, though not always with the numbers that were set: (100, 0, 0) reads back as (80, 180,
// 180), because the extracted X stays within 90 degrees of zero.
glm::vec3 EulerFromQuat(glm::quat rotation) {
    const glm::mat4 m = glm::mat4_cast(glm::normalize(rotation));
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(m, y, x, z);
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Transform::~Transform() {
    // Children left without a parent now stand elsewhere in the world.
    if (!_tree->children.empty()) ++s_changes;
    // Takes this transform out of the parent's child list, which would otherwise keep a pointer to
    // a destroyed object.
    DetachFromParent();
    // The children are roots now (their own objects go separately when a scene ends).
    for (Transform* child : _tree->children) {
        // The children keep their local values: one at local (1, 0, 0) under an unrotated,
        // unscaled parent at (5, 0, 0) now reads world (1, 0, 0).
        child->_tree->parent = nullptr;
        child->MarkWorldDirty();
        child->MarkActiveDirty();
    }
}

std::unique_ptr<Component> Transform::Clone() const { return std::make_unique<Transform>(*this); }

void Transform::SetLocalRotation(glm::quat rotation) {
    // The rotation it holds comes back as it is: normalising it again may move its last bits.
    if (rotation == _localRotation) return;
    AssignLocalRotation(glm::normalize(rotation));
}
glm::vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(_localRotation); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { AssignLocalRotation(QuatFromEuler(degrees)); }

// World() trusts its own mark and returns without asking the parent, so a change here has to be
// passed down to the children.
void Transform::MarkSubtreeDirty() {
    _world->dirty = true;
    for (Transform* child : _tree->children) child->MarkWorldDirty();
}

void Transform::MarkSubtreeActiveDirty() {
    _world->activeKnown = false;
    for (Transform* child : _tree->children) child->MarkActiveDirty();
}

// Active only when this object's own flag and those of its ancestors are set. A cached answer is
// returned without looking again, so a change of flag or parent must clear activeKnown down the
// subtree.
bool Transform::ActiveInHierarchy() const {
    WorldCache& world = *_world;
    if (!world.activeKnown) {
        world.active = gameObject()._activeSelf && (!_tree->parent || _tree->parent->ActiveInHierarchy());
        world.activeKnown = true;
    }
    return world.active;
}

// The reference points into the live cache, so a later rebuild overwrites what it shows. Example
// without rotation: a child at local (1, 0, 0) under a parent at (10, 0, 0) with scale 2 gets
// world position (12, 0, 0).
const Transform::WorldCache& Transform::World() const {
    WorldCache& world = *_world;
    if (!world.dirty) return world;
    // Translation, then rotation, then scale: as TransformPoint applies them, level by level.
    glm::mat4 local = glm::mat4_cast(_localRotation);
    local[0] *= _localScale.x;
    local[1] *= _localScale.y;
    local[2] *= _localScale.z;
    local[3] = glm::vec4(_localPosition, 1.0f);
    if (const Transform* parent = _tree->parent) {
        const WorldCache& above = parent->World();
        world.localToWorld = above.localToWorld * local;
        world.rotation = glm::normalize(above.rotation * _localRotation);
        // A product per axis, which ignores how the child is turned: under a parent scaled (2, 1,
        // 1), a child of scale 1 turned 90 degrees about Z still reads (2, 1, 1), although its own
        // X axis now lies along the unstretched Y.
        world.scale = above.scale * _localScale;
    } else {
        world.localToWorld = local;
        world.rotation = _localRotation;
        world.scale = _localScale;
    }
    world.stamp = ++s_worldStamps;
    world.dirty = false;
    // Only marked here; the inverse is computed when WorldToLocal() is asked for it.
    world.inverseDirty = true;
    return world;
}

const glm::mat4& Transform::WorldToLocal() const {
    // Called for its effect: a pending change sets inverseDirty there, and without this call an
    // old inverse could pass the check below.
    World();
    WorldCache& world = *_world;
    if (!world.inverseDirty) return world.worldToLocal;
    // Undo the translation, the rotation, then the scale; a zero scale maps to 0
    // rather than to infinity.
    auto safeInverse = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
    glm::mat4 inverse = glm::mat4_cast(glm::inverse(_localRotation));
    inverse[3] = glm::vec4(-(glm::mat3(inverse) * _localPosition), 1.0f);
    const glm::vec3 unscale{safeInverse(_localScale.x), safeInverse(_localScale.y), safeInverse(_localScale.z)};
    // Scales the rows, translation included, so the scale is undone last. With position (4, 0, 0),
    // scale 2 and no rotation, the translation -4 becomes -2, and x = 10 maps to 10 * 0.5 - 2 = 3.
    for (int column = 0; column < 4; ++column) inverse[column] *= glm::vec4(unscale, 1.0f);
    // The parent's inverse stands on the right because a world point must enter the parent's space
    // before this transform's own.
    world.worldToLocal = _tree->parent ? inverse * _tree->parent->WorldToLocal() : inverse;
    world.inverseDirty = false;
    return world.worldToLocal;
}

glm::vec3 Transform::Position() const { return glm::vec3(World().localToWorld[3]); }

glm::quat Transform::Rotation() const { return World().rotation; }

glm::vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }

glm::vec3 Transform::LossyScale() const { return World().scale; }

// Under an unrotated parent at (10, 0, 0) with scale 2, world (12, 0, 0) is stored as local (1, 0,
// 0).
void Transform::SetPosition(glm::vec3 position) {
    SetLocalPosition(_tree->parent ? _tree->parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(glm::quat rotation) {
    rotation = glm::normalize(rotation);
    // World rotation is the parent's times the local one, so the parent's inverse is applied from
    // the left to leave the local part.
    AssignLocalRotation(_tree->parent ? glm::normalize(glm::inverse(_tree->parent->Rotation()) * rotation) : rotation);
}

void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::mat4 Transform::LocalToWorldMatrix() const { return World().localToWorld; }

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(World().localToWorld * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

// Directions are only turned: unlike TransformPoint, position and scale play no part, so the
// length is kept.
glm::vec3 Transform::TransformDirection(glm::vec3 local) const { return Rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const { return glm::inverse(Rotation()) * world; }

void Transform::LookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    glm::vec3 direction = worldPoint - Position();
    // Compares the squared length, so a target closer than 1e-6 units leaves the rotation as it
    // was; a zero vector could not be normalised.
    if (glm::dot(direction, direction) < 1e-12f) return;
    direction = glm::normalize(direction);
    // Looking straight along the up axis: pick another up so the basis stays defined.
    if (std::abs(glm::dot(direction, glm::normalize(worldUp))) > 0.9999f) worldUp = {0, 0, 1};
    // The left-handed variant turns +Z towards the target, the same axis that Forward() returns.
    SetRotation(glm::quatLookAtLH(direction, worldUp));
}

// Removal keeps the order of the remaining siblings. The caches of this transform are not marked
// here; SetParent does that after linking the new parent.
void Transform::DetachFromParent() {
    if (!_tree->parent) return;
    ++s_changes;
    auto& siblings = _tree->parent->_tree->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _tree->parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _tree->parent) return;
    // Refuse cycles: a transform cannot become a child of its own descendant.
    for (Transform* p = parent; p; p = p->_tree->parent)
        if (p == this) return;
    // Read before the link changes, since afterwards these values would be worked out under the
    // new parent.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();
    const bool wasActive = gameObject().ActiveInHierarchy();

    DetachFromParent();
    _tree->parent = parent;
    if (parent) parent->_tree->children.push_back(this);
    Changed();
    MarkActiveDirty();

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // World scale 4 under a parent of scale 2 becomes local 2; an axis on which the parent's
        // scale is zero gets 0.
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
        SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)});
    }
    // A child follows its parent's scene, because DestroyScene selects roots by scene and destroys
    // their whole subtrees. Detaching to no parent keeps the current scene.
    if (parent && parent->gameObject().scene() != gameObject().scene())
        gameObject().SetSceneRecursive(parent->gameObject().scene());
    // Comes last, once parent, placement and scene are settled, and passes the state read before
    // the move.
    gameObject().NotifyActiveChanged(wasActive);
}

// Walks one name per level and takes the first child that matches, without going back: if two
// children are called "Arm" and only the second has a "Hand", "Arm/Hand" gives null. An empty path
// gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->_tree->children)
            if (child->gameObject().name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// Depth first, starting with this transform, so a match deep under the first child wins over a
// direct child further along.
Transform* Transform::FindDeep(std::string_view name) {
    if (gameObject().name() == name) return this;
    for (Transform* child : _tree->children)
        if (Transform* found = child->FindDeep(name)) return found;
    return nullptr;
}

// A transform counts as a child of itself, since the walk starts at `this`.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p; p = p->_tree->parent)
        if (p == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_tree->parent) t = t->_tree->parent;
    return *t;
}

int Transform::SiblingIndex() const {
    // A root answers 0 just as a first child does, so the index alone cannot tell them apart.
    if (!_tree->parent) return 0;
    const auto& siblings = _tree->parent->_tree->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

}  // namespace Platform
