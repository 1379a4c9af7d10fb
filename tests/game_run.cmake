# Included by the check scripts that run the game headless more than once on one data folder.
# game_run(FRAMES INPUT OUT [SCENE]): one run of FRAMES frames on ${data} (with the input script INPUT, if not
# empty; from SCENE, if given, else the first scene); its report is written to ${WORK}/OUT.json and its text set in
# OUT. A run that does not end with 0 fails the check.
function(game_run frames input out)
  set(report "${WORK}/${out}.json")
  set(args --headless --frames ${frames} --report "${report}" --data-dir "${data}")
  if(ARGC GREATER 3)
    list(APPEND args --scene "${ARGV3}")
  endif()
  if(input)
    list(APPEND args --input "${input}")
  endif()
  execute_process(COMMAND "${BINARY}" ${args} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the run ${out} ended with ${rc}")
  endif()
  file(READ "${report}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
