#pragma once
// Scene walks the built-in player's operation strategies share.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "app/harness/SceneQuery.h"
#include "app/harness/Session.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace App::Harness {

// Calls fn for every active object that carries a component of the type.
template <class Fn>
void ForEachActiveWith(Session& session, std::string_view type, Fn&& fn) {
    session.Query().ForEachActiveWith(type, std::forward<Fn>(fn));
}

inline bool Moved(glm::vec3 a, glm::vec3 b, float distance) {
    const glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z > distance * distance;
}

// Tells when the spares of a tray (the active objects with a component of one
// type) have stood still for a number of frames in a row.
class TrayWatch {
public:
    static constexpr int SettleFrames = 15;  // the tray stands still this many frames

    bool Settled(Session& session, std::string_view spareType) {
        _now.clear();
        ForEachActiveWith(session, spareType,
                          [&](Platform::GameObject& spare) { _now.push_back(spare.transform().Position()); });
        bool still = !_now.empty() && _now.size() == _last.size();
        for (std::size_t i = 0; still && i < _now.size(); ++i) still = !Moved(_now[i], _last[i], 1e-3f);
        _stillFrames = still ? _stillFrames + 1 : 0;
        std::swap(_now, _last);
        return _stillFrames >= SettleFrames;
    }

    void Reset() {
        _stillFrames = 0;
        _last.clear();
    }

private:
    std::vector<glm::vec3> _last;  // spare positions in the previous frame
    std::vector<glm::vec3> _now;
    int _stillFrames = 0;
};

}  // namespace App::Harness
