# Runs the game headless through a level with an input script, then checks that the hero (the object tagged
# "Player" in the run report) got at least MIN_X far; with KILLS, that the level counted that many enemy kills
# and the saved lifetime "enemies" total (from an empty data folder) is the same.
# cmake -DBINARY=... -DSCENE=... -DINPUT=... -DFRAMES=... -DREPORT=... -DDATA=... -DMIN_X=... [-DKILLS=...]
#       -P level_run_check.cmake
file(REMOVE_RECURSE "${DATA}")
file(REMOVE "${REPORT}")
execute_process(COMMAND "${BINARY}" --headless --scene "${SCENE}" --frames "${FRAMES}" --input "${INPUT}"
                        --report "${REPORT}" --data-dir "${DATA}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run ended with ${rc}")
endif()
file(READ "${REPORT}" report)
string(JSON count LENGTH "${report}" tagged)
if(count LESS 1)
  message(FATAL_ERROR "no object tagged Player in the report")
endif()
string(JSON x GET "${report}" tagged 0 position x)
string(JSON y GET "${report}" tagged 0 position y)
message(STATUS "hero at ${x}, ${y}")
if(x LESS MIN_X)
  message(FATAL_ERROR "the hero stopped at x = ${x}, short of ${MIN_X}")
endif()
if(y LESS 0)
  message(FATAL_ERROR "the hero fell out of the level (y = ${y})")
endif()
if(DEFINED KILLS)
  string(JSON kills GET "${report}" level enemies kills_in_game)
  string(JSON saved_kills GET "${report}" saved enemies)
  message(STATUS "kills ${kills}, saved enemies ${saved_kills}")
  if(NOT kills EQUAL KILLS OR NOT saved_kills EQUAL KILLS)
    message(FATAL_ERROR "expected ${KILLS} kills counted and saved, got ${kills} in the level and ${saved_kills} saved")
  endif()
endif()
