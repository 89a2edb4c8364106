// A steady frame must not touch the heap: the program links the shared
// allocation counter, which counts every allocation made while frames render.

#include "tests/platform/render/RenderFixture.h"
#include "tests/support/AllocationCounter.h"

namespace Platform::RenderTesting {
namespace {

using RenderAllocations = RenderFixture;

// Fills one scene with a ground plane, twenty small meshes and a HUD of sprites, labels and a
// pixel picture, then renders it unchanged. Warm-up frames come first, the statistics then show
// that the scene really drew, and only after that are allocations counted over thirty more frames.
TEST_F(RenderAllocations, SteadyFramesAllocateNothing) {
    MakeCamera({0, 3, -6}, {0, 0, 0}, {0.2f, 0.3f, 0.4f, 1});
    MakeLight({0.3f, -1.0f, 0.4f});
    MakeMesh(PrimitiveMesh::Plane, {0, -1, 0}, {0.6f, 0.6f, 0.6f, 1});
    const PrimitiveMesh meshes[] = {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                                    PrimitiveMesh::Cylinder, PrimitiveMesh::Quad};
    // Five columns at x -2 to 2 and four rows at z 0 to 3. Number 7 lands at x 0, z 1 and is the
    // only one with alpha 0.5.
    for (int i = 0; i < 20; ++i)
        MakeMesh(meshes[i % 5], {static_cast<float>(i % 5) - 2.0f, 0, static_cast<float>(i / 5)},
                 {0.8f, 0.3f, 0.2f, i == 7 ? 0.5f : 1.0f});
    GameObject& canvas = MakeCanvas();
    for (int i = 0; i < 8; ++i) {
        Image& image = MakeImage(canvas, {50.0f + 120.0f * static_cast<float>(i), 1700}, {100, 100}, {1, 1, 1, 1});
        image.sprite = Sprite::Solid(i % 2 ? "pause" : "button", {0.2f, 0.6f, 0.9f, 1});
        image.type = i % 3 == 0 ? ImageType::Filled : ImageType::Simple;
        image.SetFillAmount(0.6f);
        Text& label = MakeRect(image.gameObject(), {0, 0}, {100, 100}).AddComponent<Text>();
        label.text = "Label " + std::to_string(i) + " \xE2\x82\xAC";
    }
    // Four bytes for each pixel, all 200, so alpha is below full too.
    auto picture = std::make_shared<std::vector<std::uint8_t>>(16 * 16 * 4, std::uint8_t{200});
    auto sprite = std::make_shared<Sprite>();
    sprite->width = sprite->height = 16;
    sprite->pixels = picture;
    MakeImage(canvas, {100, 100}, {300, 300}, {1, 1, 1, 1}).sprite = sprite;

    for (int i = 0; i < 5; ++i) runtime->Frame(1.0f / 60.0f);  // warm-up: caches, textures, driver variants
    // Without these checks, a frame that drew nothing would pass the test below.
    ASSERT_GT(renderer->Stats().MeshesDrawn, 15);
    ASSERT_GT(renderer->Stats().Glyphs, 40);
    ASSERT_GT(renderer->Stats().ShadowCasters, 0);

    // Created after the setup and warm-up, which may allocate, so that they stay out of the count.
    const TestSupport::CountAllocations allocations;
    for (int i = 0; i < 30; ++i) runtime->Frame(1.0f / 60.0f);
    EXPECT_EQ(allocations.Count(), 0);
}

}  // namespace
}  // namespace Platform::RenderTesting
