/*
 * Makes the font atlas on a background thread or in the caller, and hands the background one over
 * once. Making it calls no GL, so the thread needs no context.
 */
#include "platform/render/HudFonts.h"

#include <future>
#include <mutex>

#include "platform/render/FontAtlas.h"
#include "platform/ui/Fonts.h"

namespace Platform::HudFonts {
namespace {

Made MakeNow() {
    Made made;
    made.Atlas = std::make_unique<FontAtlas>();
    std::string error;
    // The bold face gets index 0 and the regular one index 1; if the bold file fails, the regular
    // face moves up to 0.
    for (const char* file : {BoldFontPath, RegularFontPath})
        if (!made.Atlas->AddFace(file, error)) made.Warnings.push_back(error);
    made.Atlas->Finish();
    return made;
}

struct Ahead {
    std::mutex Lock;
    std::future<Made> Pending;
    bool Begun = false;
};

Ahead& Shared() {
    static Ahead ahead;
    return ahead;
}

}  // namespace

void MakeAhead() {
    Ahead& ahead = Shared();
    const std::lock_guard lock(ahead.Lock);
    if (ahead.Begun) return;
    ahead.Begun = true;
    ahead.Pending = std::async(std::launch::async, MakeNow);
}

Made Take() {
    Ahead& ahead = Shared();
    std::future<Made> pending;
    {
        const std::lock_guard lock(ahead.Lock);
        // Moving leaves the shared future invalid, so a later Take makes its own atlas. The wait
        // itself happens after the lock is released.
        pending = std::move(ahead.Pending);
    }
    return pending.valid() ? pending.get() : MakeNow();
}

}  // namespace Platform::HudFonts
