# The autopilot run drives varnex-sim in a copy of the staged working folder.
if(TARGET test_game)
  add_dependencies(test_game varnex-sim stage_game)
endif()
