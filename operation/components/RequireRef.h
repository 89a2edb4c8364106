#pragma once
// Authored references the operation code relies on. A missing one is an authoring
// fault: it is raised with the field's name (and logged where the engine catches
// it) instead of being dereferenced.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/scene/Ref.h"

namespace Operation {

template <class T>
T& RequireRef(const Platform::Ref<T>& ref, std::string_view what) {
    if (T* object = ref.Get()) return *object;
    throw std::logic_error(std::string(what) + " is not set");
}

template <class T>
T& RequirePointer(T* pointer, std::string_view what) {
    if (pointer != nullptr) return *pointer;
    throw std::logic_error(std::string(what) + " is missing");
}

}  // namespace Operation
