#pragma once
// A runtime, a registry with the fixture types, and the fixture content folders.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// One change to a file of the good fixture.
struct Edit {
    const char* file;                  // a file that is not there starts as null
    const char* pointer;               // JSON pointer into the file ("" for the whole file)
    std::optional<const char*> value;  // JSON text; none removes the value
};

// The good fixture with `edits` made, in order.
inline Platform::Content::ContentFiles Apply(const std::vector<Edit>& edits) {
    using Json = nlohmann::json;
    Platform::Content::ContentFiles files = GoodFiles();
    for (const Edit& edit : edits) {
        const std::string* text = files.Find(edit.file);
        Json json = text ? Json::parse(*text) : Json();
        const Json::json_pointer pointer(edit.pointer);
        if (edit.value) {
            json[pointer] = Json::parse(*edit.value);
        } else {
            Json& parent = json.at(pointer.parent_pointer());
            if (parent.is_array()) parent.erase(std::stoul(pointer.back()));
            else parent.erase(pointer.back());
        }
        files.Set(edit.file, json.dump(2));
    }
    return files;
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
