# varnex-sim's script parser is tested directly; it lives with the runner's sources.
if(TARGET test_e2e)
  target_sources(test_e2e PRIVATE ${PROJECT_SOURCE_DIR}/src/app/sim/sim_script.cpp)
endif()

# The real game under Xvfb: window, Escape, exit code 0. Skipped only without xvfb-run.
add_test(NAME varnex_xvfb_smoke
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/xvfb_smoke.sh $<TARGET_FILE:varnex> ${VARNEX_GAME_DIR})
set_tests_properties(varnex_xvfb_smoke PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
