# The real varnex-server processes with real recordings (world_table_e2e_test.cpp): an executable
# of its own, built after the server, the runner and the staged game it plays with.
if(TARGET varnex-server)
  add_executable(test_server_e2e ${CMAKE_CURRENT_LIST_DIR}/world_table_e2e_test.cpp)
  target_compile_options(test_server_e2e PRIVATE ${VARNEX_WARNINGS})
  target_include_directories(test_server_e2e PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(test_server_e2e PRIVATE
    VARNEX_GAME_DIR="${VARNEX_GAME_DIR}"
    VARNEX_SIM_PATH="$<TARGET_FILE:varnex-sim>"
    VARNEX_SERVER_PATH="$<TARGET_FILE:varnex-server>")
  target_link_libraries(test_server_e2e PRIVATE PkgConfig::HTTPLIB nlohmann_json::nlohmann_json PkgConfig::LIBPQ
                        GTest::gtest GTest::gtest_main)
  add_dependencies(test_server_e2e varnex-server varnex-sim stage_game)
  gtest_discover_tests(test_server_e2e DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900)
endif()
