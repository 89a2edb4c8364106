#pragma once
// The content registration of the fields every operation's sound manager shares
// (those of SoundManagerBase), in one place for every scene's SoundManager.

#include "operation/sound/SoundManagerBase.h"

namespace Operation {

struct SoundContentAccess {
    // `type` is the Platform::Content::TypeBuilder of the sound manager class;
    // returned for the scene's own fields to follow.
    template <template <class> class Builder, class Manager>
    static Builder<Manager> AddFields(Builder<Manager> type) {
        type.Field("muteSprite", &Manager::muteSprite)
            .Required()
            .Field("unmuteSprite", &Manager::unmuteSprite)
            .Required()
            .Field("breathClips", &Manager::breathClips)
            .Required()
            .NonEmpty()
            .Field("zombieReactionClips", &Manager::zombieReactionClips)
            .Required()
            .NonEmpty()
            .Field("winClips", &Manager::winClips)
            .Required()
            .NonEmpty();
        return type;
    }
};

}  // namespace Operation
