# cpack -G DEB from the build tree: the package holds the installed files under /usr,
# names the libraries the game runs on, and stays small.
include(${CMAKE_CURRENT_LIST_DIR}/Expect.cmake)

set(out "${WORK_DIR}/package")
file(REMOVE_RECURSE "${out}")
expect_success(ignored cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${out}")
file(GLOB debs "${out}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${out}, found ${count}")
endif()

expect_success(info dpkg-deb --field "${debs}" Package Depends Section)
foreach(dependency libsdl2-2.0-0 libopenal1 libbullet3.24 libsqlite3-0 fonts-dejavu-core)
  if(NOT info MATCHES "${dependency}")
    message(FATAL_ERROR "the package does not depend on ${dependency}:\n${info}")
  endif()
endforeach()
if(NOT info MATCHES "Section: games")
  message(FATAL_ERROR "the package is not in the games section:\n${info}")
endif()

set(unpacked "${out}/root")
expect_success(ignored dpkg-deb --extract "${debs}" "${unpacked}")
expect_installed_files("${unpacked}/usr")
expect_success(listing dpkg-deb --contents "${debs}")
if(listing MATCHES "\\.(cpp|h|a|o)\n" OR listing MATCHES "/tests?/")
  message(FATAL_ERROR "the package holds build or test files:\n${listing}")
endif()
file(SIZE "${debs}" size)
# The limit is the shipped build's (a few MB). A sanitizer build packs a binary some
# fifty times larger, so its package says nothing about what a player downloads.
file(STRINGS "${BUILD_DIR}/CMakeCache.txt" sanitized REGEX "^ZC_SANITIZE:BOOL=ON$")
if(NOT sanitized AND size GREATER 20000000)
  message(FATAL_ERROR "the package is ${size} bytes; more than 20 MB is not reasonable for this game")
endif()
file(REMOVE_RECURSE "${out}")
