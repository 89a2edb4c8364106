#pragma once
// OpenAL is opened when the windowed game first wants sound, not at process
// start: a headless run never plays through it, and loading it with its own
// dependencies costs every start a couple of milliseconds. The OpenAL functions
// this module calls are defined in OpenAlLibrary.cpp and forward to the library,
// opened once with dlopen; without it every call fails softly (no device, no
// context, no extension).

#include <string>

namespace Platform::OpenAlLibrary {

// The file opened by default.
inline constexpr const char* DefaultFileName = "libopenal.so.1";

// Opens the library on the first call; true when it and every function this
// module calls are there.
bool Load();
// Why Load() failed ("cannot load libopenal.so.1: ..."); empty when it loaded.
const std::string& Error();

// For tests: open `fileName` in place of the loaded library, as if it were the
// first call. The library opened before stays loaded (its objects may live on).
bool ReloadForTests(const std::string& fileName);

}  // namespace Platform::OpenAlLibrary
