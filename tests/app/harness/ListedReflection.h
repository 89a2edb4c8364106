#pragma once
// A test reflection that only lists a component's reference fields: the look-ups by
// path are answered from that list.

#include <string_view>
#include <vector>

#include "app/harness/FieldReflection.h"

namespace HarnessTest {

class ListedReflection : public App::Harness::FieldReflection {
public:
    bool HasReference(const Platform::Component& component, std::string_view path) const override {
        std::vector<App::Harness::FieldReference> fields;
        References(component, fields);
        for (const auto& field : fields)
            if (field.path == path) return true;
        return false;
    }
    Platform::Object* Reference(const Platform::Component& component, std::string_view path) const override {
        std::vector<App::Harness::FieldReference> fields;
        References(component, fields);
        for (const auto& field : fields)
            if (field.path == path) return field.target;
        return nullptr;
    }
};

}  // namespace HarnessTest
