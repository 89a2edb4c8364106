# The limb scenario's finish screen on day 1 (teeth, then limb): the teeth and
# hand check marks shown, the brain's not, no stamp or money yet, and the day's
# bar at two thirds.
#   cmake -DBINARY=zombie-clinic -DSCRIPT=limb.zcs -DSTATE=file -DDATA_DIR=dir -P LimbFinishScreen.cmake
file(REMOVE "${STATE}")
file(REMOVE_RECURSE "${DATA_DIR}")
file(MAKE_DIRECTORY "${DATA_DIR}")
execute_process(COMMAND "${BINARY}" --headless --seed 1 --data-dir "${DATA_DIR}" --script "${SCRIPT}" --state-out "${STATE}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}, expected 0\nstdout:\n${out}\nstderr:\n${err}")
endif()

cmake_policy(SET CMP0054 NEW)
file(STRINGS "${STATE}" lines REGEX "\"label\":\"finish\"")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} \"finish\" snapshots in ${STATE}, expected one")
endif()
list(GET lines 0 snapshot)

function(expect widget key expected)
  string(JSON actual GET "${snapshot}" hud ${widget} ${key})
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "finish screen ${widget}.${key}: ${actual}, expected ${expected}")
  endif()
endfunction()
expect(finishScreenParent active ON)
expect(teethCheckMark shown ON)
expect(handCheckMark shown ON)
expect(brainCheckMark shown OFF)
expect(stamp shown OFF)
expect(moneyText shown OFF)
string(JSON fill GET "${snapshot}" hud progressBar fill)
if(fill LESS 0.666 OR fill GREATER 0.667)
  message(FATAL_ERROR "the day's bar is at ${fill}, expected two thirds")
endif()
