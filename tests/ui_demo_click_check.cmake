# Clicks the UI demo's button by an input script and checks the click reached the demo's label, as the run
# report's "ui_demo" section shows it.
# cmake -DBINARY=... -DINPUT=... -DREPORT=... -DDATA=... -P ui_demo_click_check.cmake
file(REMOVE_RECURSE "${DATA}")
file(REMOVE "${REPORT}")
execute_process(COMMAND "${BINARY}" --headless --scene UiDemo --frames 40 --input "${INPUT}" --report "${REPORT}"
                        --data-dir "${DATA}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run ended with ${rc}")
endif()
file(READ "${REPORT}" report)
string(JSON clicks ERROR_VARIABLE err GET "${report}" ui_demo clicks)
if(err)
  message(FATAL_ERROR "the report has no ui_demo clicks: ${err}")
endif()
string(JSON label GET "${report}" ui_demo label)
string(JSON errors GET "${report}" errors)
message(STATUS "clicks ${clicks}, label '${label}', errors ${errors}")
if(NOT clicks EQUAL 1 OR NOT label STREQUAL "Clicked 1 time")
  message(FATAL_ERROR "one click expected, got ${clicks} and the label '${label}'")
endif()
if(NOT errors EQUAL 0)
  message(FATAL_ERROR "the run logged ${errors} errors")
endif()
