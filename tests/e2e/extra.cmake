# varnex-sim's script parser is tested directly; it lives with the runner's sources.
if(TARGET test_e2e)
  target_sources(test_e2e PRIVATE ${PROJECT_SOURCE_DIR}/src/app/sim/sim_script.cpp
                                 ${PROJECT_SOURCE_DIR}/src/app/sim/frame_shot.cpp)
endif()
# The real game under Wine has its own checks (tests/e2e/windows/).
if(WIN32)
  return()
endif()

# The real game under Xvfb: window, Escape, exit code 0. Skipped only without xvfb-run.
add_test(NAME varnex_xvfb_smoke
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb_smoke.sh $<TARGET_FILE:varnex> ${VARNEX_GAME_DIR})
# Leak checking is off where the real SDL backend runs: the X11 and GL drivers it loads and
# unloads at run time keep allocations that no suppression can name.
set(VARNEX_SDL_ASAN "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
set_tests_properties(varnex_xvfb_smoke PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                     ENVIRONMENT "${VARNEX_SDL_ASAN}")

# The real game's ends under Xvfb: SIGTERM in the menu, a window manager's close in play.
add_test(NAME varnex_xvfb_ending
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb_ending.sh $<TARGET_FILE:varnex> ${VARNEX_GAME_DIR})
set_tests_properties(varnex_xvfb_ending PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                     ENVIRONMENT "${VARNEX_SDL_ASAN}")

# Games of the real game under Xvfb recorded and replayed headless to the recorded end.
add_test(NAME varnex_xvfb_replay
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb_replay.sh $<TARGET_FILE:varnex> $<TARGET_FILE:varnex-sim> ${VARNEX_GAME_DIR})
set_tests_properties(varnex_xvfb_replay PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                     ENVIRONMENT "${VARNEX_SDL_ASAN}")

# The real game loses its X server in every screen: the lost-display exit code, nothing lost.
add_test(NAME varnex_xvfb_display_loss
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb_display_loss.sh $<TARGET_FILE:varnex> ${VARNEX_GAME_DIR} 16)
set_tests_properties(varnex_xvfb_display_loss PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 400
                     ENVIRONMENT "${VARNEX_SDL_ASAN}")

# The sdl backend's game controller path: a whole game played with SDL's virtual pad under the
# dummy drivers, then its recording replayed headless.
add_executable(sdl_pad_game ${CMAKE_CURRENT_LIST_DIR}/pad/sdl_pad_game.cpp)
varnex_link(sdl_pad_game sdl)
target_link_libraries(sdl_pad_game PRIVATE PkgConfig::SDL2)
target_compile_options(sdl_pad_game PRIVATE ${VARNEX_WARNINGS})
target_include_directories(sdl_pad_game PRIVATE ${PROJECT_SOURCE_DIR}/src)
add_test(NAME varnex_sdl_pad_game
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/pad/sdl_pad_game.sh $<TARGET_FILE:sdl_pad_game> $<TARGET_FILE:varnex-sim> ${VARNEX_GAME_DIR})
set_tests_properties(varnex_sdl_pad_game PROPERTIES TIMEOUT 180 ENVIRONMENT "${VARNEX_SDL_ASAN}")
