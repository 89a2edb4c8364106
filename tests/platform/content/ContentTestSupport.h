#pragma once
// A runtime, a registry with the fixture types, and the fixture content folders.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/TypeRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "tests/platform/content/FixtureTypes.h"

namespace ContentTest {

inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(ZC_CONTENT_FIXTURES) / name;
}

// The good fixture, read from disk once per call.
inline Platform::Content::ContentFiles GoodFiles() {
    return Platform::Content::ContentFiles::FromDirectory(FixturePath("good"));
}

class ContentFixture : public ::testing::Test {
protected:
    ContentFixture() {
        Platform::Log::SetConsoleLevel(Platform::LogLevel::Error);
        Fixture::RegisterFixtureTypes(registry);
        Fixture::ResetTuneLoads();
    }
    ~ContentFixture() override { Platform::Log::SetConsoleLevel(Platform::LogLevel::Info); }

    Platform::Runtime runtime;
    Platform::Content::TypeRegistry registry;
    Platform::Content::ContentLibrary library{registry};
};

}  // namespace ContentTest
