# Runs the binary on a copy of the content with one file replaced, and fails unless it exits with 2 and its
# stderr holds exactly one error line, which says MESSAGE (a regex).
# cmake -DBINARY=... -DCONTENT=content -DWORK=dir -DFILE=settings/layers.json -DWITH=spoiled.json -DARGS="--scene|X"
#       -DMESSAGE=... -P content_error_check.cmake  ("|" splits ARGS)
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}/content")
configure_file("${WITH}" "${WORK}/content/${FILE}" COPYONLY)
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "LEAPLING_CONTENT=${WORK}/content"
  "${BINARY}" --headless --frames 5 --data-dir "${WORK}/data" ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "2")
  message(FATAL_ERROR "expected exit code 2, got '${rc}'\nstdout: ${out}\nstderr: ${err}")
endif()
string(REGEX MATCHALL "\\[error\\][^\n]*" errors "${err}")
list(LENGTH errors count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one error line, got ${count}:\n${err}")
endif()
if(NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "stderr does not say '${MESSAGE}':\n${err}")
endif()
file(REMOVE_RECURSE "${WORK}")
