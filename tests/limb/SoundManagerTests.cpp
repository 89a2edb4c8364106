// The limb scene's sound service on the recording audio output: the screwdriver
// loop and the one-shots from the limb's own lists.

#include "tests/limb/LimbSoundMember.h"

namespace OperationTest {

INSTANTIATE_TYPED_TEST_SUITE_P(Limb, ToolSoundTest, ::testing::Types<LimbSound>);

}  // namespace OperationTest
