/*
 * Routes the static Prefs calls to the store last given to Use(), or to one in-memory store while
 * that is null.
 */
#include "platform/store/Prefs.h"

namespace Platform {
namespace {

PersistentStore*& Current() {
    static PersistentStore* current = nullptr;
    return current;
}

PersistentStore& Fallback() {
    static PersistentStore memory;
    return memory;
}

}  // namespace

void Prefs::Use(PersistentStore* store) { Current() = store; }

PersistentStore& Prefs::Store() { return Current() ? *Current() : Fallback(); }

}  // namespace Platform
