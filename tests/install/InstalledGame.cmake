# cmake --install into a temporary DESTDIR, then the installed game is started from
# the file system's root with nothing but its own files: it must find its content
# beside its executable, play a day and check its content. The desktop entry and the
# metainfo must pass their validators.
include(${CMAKE_CURRENT_LIST_DIR}/Expect.cmake)

set(stage "${WORK_DIR}/installed")
file(REMOVE_RECURSE "${stage}")
# An unusual prefix: nothing may assume /usr or /usr/local.
set(prefix /opt/zc-test)
set(ENV{DESTDIR} "${stage}")
expect_success(ignored ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix ${prefix})
unset(ENV{DESTDIR})
set(root "${stage}${prefix}")
expect_installed_files("${root}")

# A build moved elsewhere must still run: move the installed tree once more.
set(moved "${WORK_DIR}/moved")
file(REMOVE_RECURSE "${moved}")
file(RENAME "${root}" "${moved}")
set(game "${moved}/bin/zombie-clinic")

# A fresh save, and nothing bought in the office: the day's pay is all there.
file(REMOVE_RECURSE "${WORK_DIR}/data")
expect_success(summary "${game}" --headless --autoplay 1 --no-buy --seed 3 --data-dir "${WORK_DIR}/data")
string(JSON completed GET "${summary}" completed)
string(JSON money GET "${summary}" money)
if(NOT completed OR NOT money EQUAL 500)
  message(FATAL_ERROR "the installed game did not play its day: ${summary}")
endif()
expect_success(check "${game}" --check-content)
if(NOT check MATCHES "content in ${moved}/share/zombie-clinic is clean")
  message(FATAL_ERROR "--check-content did not check the installed content: ${check}")
endif()

# The manual page is made from the same table as --help: every option is in it.
expect_success(help "${game}" --help)
message(STATUS "checking the manual page against --help")
file(READ "${moved}/share/man/man6/zombie-clinic.6" page)
string(REGEX MATCHALL "\n  --[a-z-]+" options "${help}")
list(LENGTH options option_count)
if(option_count LESS 10)
  message(FATAL_ERROR "--help lists only ${option_count} options:\n${help}")
endif()
foreach(option ${options})
  string(STRIP "${option}" option)
  string(REPLACE "-" "\\-" roff "${option}")
  string(FIND "${page}" ".B ${roff}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page does not describe ${option}")
  endif()
endforeach()

# Without its content the game says where it looked.
file(RENAME "${moved}/share/zombie-clinic" "${moved}/share/elsewhere")
execute_process(COMMAND "${game}" --headless --autoplay 1 --data-dir "${WORK_DIR}/data"
                RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET WORKING_DIRECTORY /)
if(NOT code EQUAL 3 OR NOT err MATCHES "no content folder at ${moved}/share/zombie-clinic")
  message(FATAL_ERROR "a missing content folder gave exit ${code}: ${err}")
endif()

find_program(DESKTOP_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "desktop-file-validate and appstreamcli are needed (tools/install-deps installs them)")
endif()
expect_success(ignored "${DESKTOP_VALIDATE}" "${moved}/share/applications/${APP_ID}.desktop")
expect_success(ignored "${APPSTREAMCLI}" validate --no-net "${moved}/share/metainfo/${APP_ID}.metainfo.xml")
file(REMOVE_RECURSE "${stage}" "${moved}" "${WORK_DIR}/data")
