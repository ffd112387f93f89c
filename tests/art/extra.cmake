# The generated art and sounds checked as committed: sizes and keyed edges, glows that end
# inside their cells, shots that read as rising or falling, and a busy fight's mix that does not
# clip. Debian's python3 with numpy, PIL and cairo and oggdec (scripts/install-deps); skipped
# (exit 77) where they are missing.
find_program(VARNEX_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(VARNEX_SYSTEM_PYTHON)
  add_test(NAME art_check_assets
           COMMAND ${VARNEX_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/art/check_assets.py
                   --root ${PROJECT_SOURCE_DIR})
  set_tests_properties(art_check_assets PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  # The phone-size check of own and enemy shots rejects what a player could not tell apart.
  add_test(NAME art_shot_sides COMMAND ${VARNEX_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tests/art/shot_sides_test.py)
  set_tests_properties(art_shot_sides PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
