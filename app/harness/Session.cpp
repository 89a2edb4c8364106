/*
 * Wires the parts of one harness run together and makes the snapshot writer ready from the run's
 * options. The constructor only connects them; Prepare has to succeed before a snapshot has
 * anywhere to go, because the writer drops lines until it is opened.
 */
#include "app/harness/Session.h"

#include <iostream>

#include "app/harness/ScriptParser.h"

namespace App::Harness {

Session::Session(Platform::Runtime& runtime, const SessionOptions& options)
    : _options(options),
      _query(runtime, options.reflection),
      _resolver(_query),
      _driver(runtime, options.dt, options.frameLimit),
      _conditions(_query, _driver),
      _snapshots(_query, _resolver, options.eventsFrom) {
    _driver.SetAfterFrame(options.afterFrame);
}

bool Session::Prepare(std::string& why) {
    std::vector<TrackedTarget> tracks;
    for (const std::string& given : _options.tracks) {
        // The `@` is optional here: "Jaw" and "@Jaw" both parse as "@Jaw", while the key keeps the
        // spelling given.
        const std::string text = !given.empty() && given.front() == '@' ? given : "@" + given;
        TrackedTarget track;
        track.key = given;
        std::string reason;
        if (!ScriptParser::ParseTarget(text, track.target, reason)) {
            why = "--track " + given + ": " + reason;
            return false;
        }
        tracks.push_back(std::move(track));
    }
    _snapshots.SetTracks(std::move(tracks));
    return _snapshots.Open(_options.stateOut, _options.out ? *_options.out : std::cout, why);
}

}  // namespace App::Harness
