# The tests of the Windows build (make test-windows): built for Windows and run by ctest under
# Wine (CMAKE_CROSSCOMPILING_EMULATOR). Included from tests/CMakeLists.txt.

# Googletest from Debian's googletest source package files (/usr/src/googletest), built with
# the cross compiler like the game.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()

# The tests' lists of tests are asked for when ctest runs (a Wine prefix exists then), not
# while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The drawing tests find the shipped faces as the game does: fonts/ in their working folder.
file(COPY "${PROJECT_BINARY_DIR}/fonts" DESTINATION "${CMAKE_CURRENT_BINARY_DIR}")

# Paths compiled into the tests are this machine's; Wine's drive Z: is its root folder.
set(VARNEX_TEST_PATH_PREFIX "Z:")

# Tests that need what only Linux has, left out of the Windows build by file name:
set(VARNEX_LINUX_ONLY_TESTS
  # fork, symbolic links and named pipes planted under the player's files
  player_file_test.cpp
  # fork with a memory limit (setrlimit)
  bounded_read_test.cpp
  # fork and SIGTERM in the middle of a game
  game_end_e2e_test.cpp
  # fork and SIGKILL at every point of a write
  killed_write_test.cpp
  # a kill before every system call of a write, found with strace and ptrace
  crash_safety_test.cpp
  # links, pipes, devices and read-only mounts as the data folder
  hostile_files_test.cpp
  # a kill before every system call of the first start's settings copy (ptrace)
  first_start_test.cpp
  # fork and SIGTERM ending two copies of the game together
  two_copies_test.cpp
  # tmpfs mounts for a nearly full disk, links planted in the replay folder
  replay_folder_test.cpp
  # the long in-process soak (Linux keeps it; it tests no file or system call of its own)
  soak_test.cpp
  # a test server built with Debian's cpp-httplib (not among the Windows libraries); fork and
  # SIGKILL in the middle of an upload
  http_client_test.cpp
  world_upload_test.cpp
  world_page_test.cpp)
set(VARNEX_LINUX_ONLY_EXTRAS
  art/extra.cmake     # the art checks (Python on the building machine)
  dist/extra.cmake     # make install and the Debian package
  e2e/window/extra.cmake)   # the Linux game's window under Xvfb (tests/e2e/windows/ has Wine's)
