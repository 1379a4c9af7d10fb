# Fails unless the run report REPORT names the active scene SCENE: cmake -DREPORT=r.json -DSCENE=Level_1_1 -P ...
file(READ "${REPORT}" text)
string(JSON scene ERROR_VARIABLE err GET "${text}" scene)
if(err)
  message(FATAL_ERROR "report ${REPORT} has no scene: ${err}")
endif()
if(NOT scene STREQUAL "${SCENE}")
  message(FATAL_ERROR "the run ended in scene '${scene}', expected '${SCENE}'")
endif()
