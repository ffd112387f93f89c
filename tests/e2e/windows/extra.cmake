# The real Varnex.exe under Wine in a virtual X server, unpacked from the zip: its picture
# compared with varnex-sim.exe's frame, play, Escape, resume, the ends, where it writes, and its
# recordings played by the Linux world table server; the Windows build's uploads to it.
if(NOT WIN32)
  return()
endif()
# The picture check reads the X screen: a tool of this machine, built with its own compiler.
find_program(VARNEX_HOST_CXX_FOR_CHECK NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(screen_check ${PROJECT_BINARY_DIR}/host/varnex_screen_check)
add_custom_command(
  OUTPUT ${screen_check}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host
  COMMAND ${VARNEX_HOST_CXX_FOR_CHECK} -std=c++20 -O1 -o ${screen_check}
          ${PROJECT_SOURCE_DIR}/tests/e2e/window/screen_check.cpp -lX11 -lpng
  DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/window/screen_check.cpp
  COMMENT "Building the screen check for this machine")
add_custom_target(varnex_host_screen_check ALL DEPENDS ${screen_check})
add_dependencies(varnex_host_screen_check windows_zip varnex-sim)
# The Linux build's world table server (make build) plays the recordings Varnex.exe made.
set(VARNEX_LINUX_SERVER "${PROJECT_SOURCE_DIR}/build/game/varnex-server" CACHE FILEPATH "The Linux build's varnex-server")
add_test(NAME windows_wine_game
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_game.sh
                 ${PROJECT_BINARY_DIR}/Varnex-${PROJECT_VERSION}-win64.zip
                 $<TARGET_FILE:varnex-sim> ${screen_check} ${VARNEX_LINUX_SERVER})
set_tests_properties(windows_wine_game PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL ON)

# A game recorded on Linux plays back under Wine to the same end, and the other way round. The
# Linux build's runner (make build, in build/ beside this folder) records and plays the Linux half.
set(VARNEX_LINUX_SIM "${PROJECT_SOURCE_DIR}/build/game/varnex-sim" CACHE FILEPATH "The Linux build's varnex-sim")
add_test(NAME windows_cross_replay
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/cross_replay.sh ${VARNEX_LINUX_SIM} $<TARGET_FILE:varnex-sim> ${VARNEX_GAME_DIR})
set_tests_properties(windows_cross_replay PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)

# The Windows build's uploads (WinHTTP) reach the Linux build's world table server, which plays
# and accepts the game.
add_test(NAME windows_world_upload
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_upload.sh ${VARNEX_LINUX_SERVER} $<TARGET_FILE:varnex-sim> ${VARNEX_GAME_DIR})
set_tests_properties(windows_world_upload PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
