# Two days by the built-in player from a fresh save, buying nothing: boot, then
# each day's three operation scenes in the rotation (1-2-3, then 2-3-1) and the
# office. The teeth operation and the trepanation are played; limb and office
# are stand-ins the player leaves through their continue button, and the
# summary must say so. The pay: 200 to start and 300 a day.
#   cmake -DBINARY=zombie-clinic -DDATA_DIR=dir -P AutoplayTwoDays.cmake
macro(play)
  file(REMOVE_RECURSE "${DATA_DIR}")
  file(MAKE_DIRECTORY "${DATA_DIR}")
  execute_process(COMMAND "${BINARY}" --headless --autoplay 2 --no-buy --seed 1 --data-dir "${DATA_DIR}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "exit code ${code}, expected 0\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  string(STRIP "${out}" out)
endmacro()

# expect(KEY... VALUE): the value at that path of the summary.
function(expect)
  set(key ${ARGV})
  list(POP_BACK key expected)
  string(JSON actual ERROR_VARIABLE fault GET "${out}" ${key})
  if(fault)
    message(FATAL_ERROR "summary: ${fault}\n${out}")
  endif()
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "summary ${key}: ${actual}, expected ${expected}\n${out}")
  endif()
endfunction()

# A JSON array of numbers as "a,b,c".
function(expect_list key expected)
  string(JSON length ERROR_VARIABLE fault LENGTH "${out}" ${key})
  if(fault)
    message(FATAL_ERROR "summary: ${fault}\n${out}")
  endif()
  set(items "")
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    foreach(i RANGE ${last})
      string(JSON item GET "${out}" ${key} ${i})
      list(APPEND items ${item})
    endforeach()
  endif()
  string(JOIN "," items ${items})
  if(NOT items STREQUAL expected)
    message(FATAL_ERROR "summary ${key}: [${items}], expected [${expected}]\n${out}")
  endif()
endfunction()

play()
set(first "${out}")
expect(daysPlayed 2)
expect(completed ON)
string(JSON stopped TYPE "${out}" stopped)
if(NOT stopped STREQUAL "NULL")
  message(FATAL_ERROR "the player stopped early\n${out}")
endif()
expect_list(scenes "0,1,2,3,4,2,3,1,4")
expect(sceneNames 2 "Limb")
expect(sceneNames 4 "Office")
expect_list(standIns "2,4")
expect(money 800)
expect(errors count 0)
expect(upgrades furniture 0)
# Teeth and the trepanation are played each day; the stand-ins are never counted
# as played operations.
expect(operations teeth visits 2)
expect(operations trepanation visits 2)
expect(operations stand-in visits 4)
foreach(absent placeholder limb office)
  string(JSON value ERROR_VARIABLE fault GET "${out}" operations ${absent})
  if(NOT fault)
    message(FATAL_ERROR "summary counts \"${absent}\" as played: ${value}\n${out}")
  endif()
endforeach()
# Each stand-in was left by a press on its continue button.
foreach(scene "2 (Limb)" "4 (Office)")
  string(FIND "${out}" "scene ${scene}: a stand-in; pressed its continue button" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no note of the press in scene ${scene}\n${out}")
  endif()
endforeach()

# The same seed and a fresh save give the same summary.
play()
if(NOT out STREQUAL first)
  message(FATAL_ERROR "a second run differs:\n${first}\n${out}")
endif()
