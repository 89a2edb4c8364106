// The HUD's atlas made ahead on its own thread: the one begun is the one taken,
// and a take with nothing begun (or after the first) makes a whole atlas itself.

#include <gtest/gtest.h>

#include "platform/render/FontAtlas.h"
#include "platform/render/HudFonts.h"

namespace Platform {
namespace {

TEST(HudFonts, TheAtlasMadeAheadIsTakenOnceAndLaterTakesMakeTheirOwn) {
    HudFonts::MakeAhead();
    HudFonts::MakeAhead();  // begun once only
    const HudFonts::Made first = HudFonts::Take();
    const HudFonts::Made second = HudFonts::Take();
    for (const HudFonts::Made* made : {&first, &second}) {
        ASSERT_NE(made->Atlas, nullptr);
        // Both faces, or a warning for each one that could not be read.
        EXPECT_EQ(made->Atlas->FaceCount() + static_cast<int>(made->Warnings.size()), 2);
        if (made->Atlas->FaceCount() > 0) {
            EXPECT_GT(made->Atlas->Height(), 0);
            EXPECT_TRUE(made->Atlas->Face(0).Glyph('A').Visible);
        }
    }
    EXPECT_NE(first.Atlas.get(), second.Atlas.get());
}

}  // namespace
}  // namespace Platform
