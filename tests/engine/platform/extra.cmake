# The sdl backend's sound device without a sound card and its window placement (their own
# executable: it links the sdl backend). Leak checking off as for the other sdl-backend tests: SDL's drivers keep memory.
add_executable(test_sdl_window_audio ${CMAKE_CURRENT_LIST_DIR}/sdl_silent_device_check.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/sdl_window_fit_check.cpp)
target_compile_options(test_sdl_window_audio PRIVATE ${VARNEX_WARNINGS})
target_include_directories(test_sdl_window_audio PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_sdl_window_audio PRIVATE varnex_platform_sdl GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_sdl_window_audio DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
