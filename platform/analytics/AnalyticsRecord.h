#pragma once
// One analytics event as written to the analytics file.

#include <optional>
#include <string_view>

namespace Platform {

struct AnalyticsRecord {
    std::string_view Service{};                // "progression" or "app"
    std::string_view Kind{};                   // "progression", "design", "app_event", "activate_app", "initialize"
    std::string_view Name{};                   // the event's name, any text
    std::optional<double> Value{};             // app events' optional value
    std::optional<std::string_view> Status{};  // progression events: "start", "complete", "fail"
    std::optional<int> Score{};                // progression events
    std::optional<bool> Success{};             // initialisation
};

}  // namespace Platform
