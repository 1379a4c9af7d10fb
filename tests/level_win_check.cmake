# A world-0 level won by its input script: the trophy reached (level.end.end_reached) and the level saved as
# completed ("level_completed0" + LEVEL = 1), which only the end manager's win writes; the hero's place alone
# proves nothing. With STARS, that many stars were taken on the way. Everything else as level_run_check.cmake
# (EXPECT, AT_LEAST, KILLS, ...).
# cmake -DBINARY=... -DSCENE=... -DINPUT=... -DFRAMES=... -DREPORT=... -DDATA=... -DLEVEL=3 [-DSTARS=3]
#       [-DEXPECT=...] -P level_win_check.cmake
if(NOT DEFINED LEVEL)
  message(FATAL_ERROR "LEVEL (the level's zero-based number in world 0) is not set")
endif()
list(APPEND EXPECT "level.end.end_reached=ON" "saved.level_completed0${LEVEL}=1")
if(DEFINED STARS)
  list(APPEND EXPECT "level.stars_taken=${STARS}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/level_run_check.cmake)
