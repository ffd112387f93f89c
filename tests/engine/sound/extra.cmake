# The sdl backend's key table, and its sound checked through SDL's "disk" audio driver (no sound card needed).
add_executable(test_sdl_backend ${CMAKE_CURRENT_LIST_DIR}/sdl_audio_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl_keymap_check.cpp)
target_compile_options(test_sdl_backend PRIVATE ${VARNEX_WARNINGS})
target_include_directories(test_sdl_backend PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_sdl_backend PRIVATE
  "$<LINK_GROUP:RESCAN,varnex_base,varnex_platform_sdl>" GTest::gtest GTest::gtest_main)
# No leak checking: SDL's drivers are loaded and unloaded at run time (see tests/e2e/extra.cmake).
gtest_discover_tests(test_sdl_backend DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
