# The sdl backend's sound, checked through SDL's "disk" audio driver (no sound card needed).
add_executable(test_sdl_audio ${CMAKE_CURRENT_LIST_DIR}/sdl_audio_check.cpp)
target_compile_options(test_sdl_audio PRIVATE ${VARNEX_WARNINGS})
target_include_directories(test_sdl_audio PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(test_sdl_audio PRIVATE
  "$<LINK_GROUP:RESCAN,varnex_base,varnex_platform_sdl>" GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_sdl_audio DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
