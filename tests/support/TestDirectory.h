#pragma once
// A fresh folder of the test's own under the system's temp folder: named after
// the process and the running test, so parallel test runs never share one.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace TestSupport {

inline std::filesystem::path FreshTestDirectory(std::string_view prefix) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + "-" + std::to_string(getpid()) + "-" + (test ? test->name() : "setup"));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace TestSupport
