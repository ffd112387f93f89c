# The real game's window under Xvfb at two screen sizes, with and without a window manager,
# compared with a headless frame. Skipped only without xvfb-run.
add_executable(varnex_screen_check ${CMAKE_CURRENT_LIST_DIR}/screen_check.cpp)
target_compile_options(varnex_screen_check PRIVATE ${VARNEX_WARNINGS})
target_link_libraries(varnex_screen_check PRIVATE X11 PkgConfig::PNG)
add_test(NAME varnex_xvfb_window
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_check.sh $<TARGET_FILE:varnex> $<TARGET_FILE:varnex-sim>
                 $<TARGET_FILE:varnex_screen_check> ${VARNEX_GAME_DIR})
set_tests_properties(varnex_xvfb_window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
