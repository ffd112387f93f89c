# The in-process soak drives the game with varnex-sim's built-in player, which lives with the
# runner's sources.
if(TARGET test_release)
  target_sources(test_release PRIVATE ${PROJECT_SOURCE_DIR}/src/app/sim/autopilot.cpp)
endif()
