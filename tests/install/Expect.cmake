# Helpers shared by the install tests.

# Fails the test with `message` unless `path` exists.
function(expect_file path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endfunction()

# Runs a command; fails the test with its output unless it exits 0. Sets ${out_var}.
function(expect_success out_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY /)
  if(NOT code EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}\nexited ${code}\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# The files every install holds, below `root` (a prefix such as <DESTDIR>/usr).
function(expect_installed_files root)
  expect_file("${root}/bin/zombie-clinic")
  foreach(file build.json scenes/teeth.json pictures/portrait-1.json)
    expect_file("${root}/share/zombie-clinic/${file}")
  endforeach()
  expect_file("${root}/share/applications/${APP_ID}.desktop")
  expect_file("${root}/share/metainfo/${APP_ID}.metainfo.xml")
  expect_file("${root}/share/man/man6/zombie-clinic.6")
  foreach(size ${ICON_SIZES})
    expect_file("${root}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
  endforeach()
endfunction()
