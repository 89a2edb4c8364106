#pragma once
// The office upgrade levels (persisted) and the sound switch (for this run only).

#include <string_view>

#include "shell/Extension/Singleton.h"

namespace SceneComponents {

class GameManager final : public Extension::Singleton<GameManager> {
public:
    static constexpr std::string_view FurnitureIndexKey = "FurnitureIndex";
    static constexpr std::string_view DecorIndexKey = "DecorIndex";
    static constexpr std::string_view RoomIndexKey = "RoomIndex";

    bool mute = false;  // sound off in every operation scene of this run; not persisted

    // Furniture and decor upgrades bought.
    static int FurnitureIndex();
    static void SetFurnitureIndex(int value);
    static int DecorIndex();
    static void SetDecorIndex(int value);
    // The 1-based interior set in use: a stored 0 (never written) reads as 1.
    static int RoomIndex();
    static void SetRoomIndex(int value);

    // Upgrades back to none, money back to the granted 200; raises no money notification.
    void ResetValues();
};

}  // namespace SceneComponents
