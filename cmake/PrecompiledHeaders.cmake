# Precompiled headers shared by the tree's targets. A from-scratch build (CI,
# ./test) otherwise parses the standard library, glm and GoogleTest anew in
# every file. Two carrier targets each compile one header set once; the game's
# libraries reuse the first, the test programs the second. All of them compile
# with the same flags (the build type's, the sanitizers', ZC_WARNINGS), which is
# what lets one precompiled header serve them all.
#
# zc_use_pch(TARGET lib|test) is called by zc_library and zc_test.

set(ZC_LIB_PCH
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <filesystem> <functional>
  <map> <memory> <optional> <span> <string> <string_view> <unordered_map> <utility>
  <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
set(ZC_TEST_PCH ${ZC_LIB_PCH} <gtest/gtest.h>)

if(ZC_PCH)
  set(zc_pch_source ${CMAKE_BINARY_DIR}/zc_pch_carrier.cpp)
  file(CONFIGURE OUTPUT ${zc_pch_source} CONTENT "// Compiles the precompiled headers; holds no code.\n")
  foreach(kind lib test)
    add_library(zc_pch_${kind} STATIC ${zc_pch_source})
    target_compile_options(zc_pch_${kind} PRIVATE ${ZC_WARNINGS})
    target_include_directories(zc_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(zc_pch_${kind} PRIVATE glm::glm)
  endforeach()
  target_link_libraries(zc_pch_test PRIVATE GTest::gtest)
  target_precompile_headers(zc_pch_lib PRIVATE ${ZC_LIB_PCH})
  target_precompile_headers(zc_pch_test PRIVATE ${ZC_TEST_PCH})
endif()

# A header that cannot be used (flags that differ) would silently be parsed
# anew; -Winvalid-pch says so.
function(zc_use_pch target kind)
  if(ZC_PCH)
    target_precompile_headers(${target} REUSE_FROM zc_pch_${kind})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
endfunction()
