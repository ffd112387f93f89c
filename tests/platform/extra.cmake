# The frame pacer's rule is plain code without SDL: its test runs with the headless tests.
if(TARGET test_platform)
  target_sources(test_platform PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/sdl/frame_pacer.cpp)
endif()

if(WIN32)
  # The sdl backend's checks use SDL's Linux drivers (offscreen video, disk audio).
  return()
endif()
# The sdl backend's own checks, in one executable that links the sdl backend instead of the
# headless one: event handling on SDL's offscreen driver, the key table, the sound through SDL's
# "disk" audio driver and without any device, and the window's placement. Leak checking off:
# SDL's drivers are loaded and unloaded at run time and keep allocations no suppression names.
file(GLOB VARNEX_SDL_CHECKS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sdl_*_check.cpp)
add_executable(test_sdl_platform ${VARNEX_SDL_CHECKS})
target_compile_options(test_sdl_platform PRIVATE ${VARNEX_WARNINGS})
target_include_directories(test_sdl_platform PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_sdl_platform PRIVATE varnex_platform_sdl GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_sdl_platform DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")

