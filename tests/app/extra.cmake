# The shell's tests start the game in a copy of the staged working folder and drive varnex-sim.
if(TARGET test_app)
  add_dependencies(test_app varnex-sim stage_game)
endif()
