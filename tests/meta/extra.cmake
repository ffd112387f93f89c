# The save, resume, focus-loss and game-over tests drive varnex-sim in a copy of the staged folder.
if(TARGET test_meta)
  add_dependencies(test_meta varnex-sim stage_game)
endif()
