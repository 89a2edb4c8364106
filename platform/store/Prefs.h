#pragma once
// The game's access to the persistent integer store. The front end opens one
// PersistentStore at start-up and hands it over with Use(); until then (and in
// unit tests that never call Use) an in-memory store serves.

#include <string_view>

#include "platform/store/PersistentStore.h"

namespace Platform {

class Prefs {
public:
    static void Use(PersistentStore* store);  // nullptr: back to the in-memory store
    static PersistentStore& Store();

    static int GetInt(std::string_view key) { return Store().GetInt(key); }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
};

}  // namespace Platform
