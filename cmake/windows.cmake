# The 64-bit Windows game (make windows), cross-built with mingw-w64 (cmake/mingw64.cmake) against
# the static libraries of scripts/build-windows-deps. Included from the top CMakeLists.txt in
# place of the Linux backends. A source file named <name>_windows.cpp replaces <name>.cpp here
# (varnex_library).
#
# build-windows/game/ holds what the zip ships: Varnex.exe, "Varnex Data", the icon and the
# fonts (fonts/, with the list font_face_files.cpp reads: no fontconfig on Windows).

# Beside the program: a writable "Varnex Data" there is a portable copy, else the data read from
# there and the player's files kept in %LOCALAPPDATA%\Varnex.
set(VARNEX_DATA_FROM_BIN ".")
set(VARNEX_DATA_FROM_TOOL ".")
set(VARNEX_FONT_LIST "fonts/fonts.list")
# mingw-w64's C library offers the POSIX thread-safe time calls (localtime_r) on request.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# SDL's pkg-config file asks for its WinMain wrapper (main renamed SDL_main) and a GUI program;
# the game has its own main and each executable chooses its subsystem (Varnex.exe: GUI; the
# runner and tests: console).
foreach(sdl_target PkgConfig::SDL2 PkgConfig::SDL2_MIXER)   # the mixer's file requires SDL's
  get_target_property(sdl_cflags ${sdl_target} INTERFACE_COMPILE_OPTIONS)
  if(sdl_cflags)
    list(FILTER sdl_cflags EXCLUDE REGEX "^-Dmain=SDL_main$")
    set_target_properties(${sdl_target} PROPERTIES INTERFACE_COMPILE_OPTIONS "${sdl_cflags}")
  endif()
  get_target_property(sdl_libs ${sdl_target} INTERFACE_LINK_LIBRARIES)
  if(sdl_libs)
    list(FILTER sdl_libs EXCLUDE REGEX "(^|/)(lib)?(SDL2main|mingw32)(\\.a)?$")
    set_target_properties(${sdl_target} PROPERTIES INTERFACE_LINK_LIBRARIES "${sdl_libs}")
  endif()
  get_target_property(sdl_options ${sdl_target} INTERFACE_LINK_OPTIONS)
  if(sdl_options)
    list(FILTER sdl_options EXCLUDE REGEX "^-mwindows$")
    set_target_properties(${sdl_target} PROPERTIES INTERFACE_LINK_OPTIONS "${sdl_options}")
  endif()
endforeach()
# cairo is built with _FORTIFY_SOURCE, whose checks live in libssp on mingw; its pkg-config file
# names no Windows library (its Windows surface and fonts need gdi32 and msimg32).
target_link_libraries(PkgConfig::CAIRO INTERFACE ssp gdi32 msimg32)

# The two backends, with the Windows files of the platform folder (message box, session end).
varnex_library(varnex_platform_sdl DIRS src/platform src/platform/sdl)
target_link_libraries(varnex_platform_sdl PUBLIC PkgConfig::SDL2 PkgConfig::SDL2_MIXER)
varnex_library(varnex_platform_headless DIRS src/platform src/platform/headless)
target_link_libraries(varnex_platform_headless PUBLIC PkgConfig::PNG)
# HTTP for the world table (platform/http_client_windows.cpp): the system's WinHTTP, no DLL of ours.
target_link_libraries(varnex_platform_sdl PUBLIC winhttp)
target_link_libraries(varnex_platform_headless PUBLIC winhttp)
# SHGetKnownFolderPath (base/os/system_folders_windows.cpp).
set(VARNEX_WINDOWS_SYSTEM_LIBS shell32 ole32 uuid)

# The embedding tool runs while building: built for this machine with its own compiler.
find_program(VARNEX_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(VARNEX_HOST_EMBED ${PROJECT_BINARY_DIR}/host/varnex_embed)
add_custom_command(
  OUTPUT ${VARNEX_HOST_EMBED}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host
  COMMAND ${VARNEX_HOST_CXX} -std=c++20 -O1 -o ${VARNEX_HOST_EMBED} ${PROJECT_SOURCE_DIR}/tools/embed_assets.cpp
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/embed_assets.cpp
  COMMENT "Building the embedding tool for this machine")
add_custom_target(varnex_host_embed DEPENDS ${VARNEX_HOST_EMBED})

# Departure: the shipped faces (not the system's Arial): for each family name the game asks for and each style, the file fontconfig
# picks on the building machine (Liberation Sans, as the page ships them), with their list.
set(VARNEX_WINDOWS_FONT_FAMILIES "Arial;Liberation Sans")
set(fonts_dir "${PROJECT_BINARY_DIR}/fonts")
include(${PROJECT_SOURCE_DIR}/cmake/staged_fonts.cmake)
varnex_stage_fonts("${fonts_dir}" "${VARNEX_WINDOWS_FONT_FAMILIES}")

# The program's icon (shrunk from the one the game ships) and version, for Explorer.
find_program(VARNEX_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VARNEX_ICO ${PROJECT_BINARY_DIR}/windows/varnex.ico)
add_custom_command(
  OUTPUT ${VARNEX_ICO}
  COMMAND ${VARNEX_HOST_PYTHON} -c "import sys; from PIL import Image; Image.open(sys.argv[1]).convert('RGBA').save(sys.argv[2], sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (128, 128)])"
          ${PROJECT_SOURCE_DIR}/data/VarnexIcon.png ${VARNEX_ICO}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/VarnexIcon.png
  COMMENT "Making the program's icon"
  VERBATIM)
set(VARNEX_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/varnex.rc.in ${PROJECT_BINARY_DIR}/windows/varnex.rc @ONLY)
set_source_files_properties(${PROJECT_BINARY_DIR}/windows/varnex.rc PROPERTIES OBJECT_DEPENDS ${VARNEX_ICO})

# Called for the executables once they exist.
function(varnex_windows_programs)
  target_sources(varnex PRIVATE ${PROJECT_BINARY_DIR}/windows/varnex.rc)
  # A GUI program: started from Explorer it opens no console window.
  set_target_properties(varnex PROPERTIES OUTPUT_NAME Varnex WIN32_EXECUTABLE ON)
  foreach(program varnex varnex-sim)
    target_link_libraries(${program} PRIVATE ${VARNEX_WINDOWS_SYSTEM_LIBS})
  endforeach()
  add_custom_target(stage_fonts ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${fonts_dir}" "${VARNEX_GAME_DIR}/fonts"
    COMMENT "Staging the fonts")
endfunction()

# The zip: build-windows/Varnex-<version>-win64.zip holds one folder, Varnex, with the program,
# its data, fonts, a README.txt for the player and the licence texts of the libraries built into it.
function(varnex_windows_zip)
  set(zip_name "Varnex-${PROJECT_VERSION}-win64")
  set(tree "${PROJECT_BINARY_DIR}/zip")
  add_custom_target(windows_zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${tree}" "${PROJECT_BINARY_DIR}/${zip_name}.zip"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${tree}/Varnex/Varnex Data" "${tree}/Varnex/licenses"
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:varnex> "${tree}/Varnex/"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/data/Varnex Data" "${tree}/Varnex/Varnex Data"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/data/VarnexIcon.png" "${tree}/Varnex/"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/dist/windows/README.txt" "${tree}/Varnex/"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${fonts_dir}" "${tree}/Varnex/fonts"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${VARNEX_WINDOWS_PREFIX}/licenses" "${tree}/Varnex/licenses"
    COMMAND ${CMAKE_COMMAND} -E copy "/usr/share/doc/fonts-liberation2/copyright" "${tree}/Varnex/licenses/Liberation-fonts.txt"
    COMMAND ${CMAKE_COMMAND} -E chdir "${tree}" zip -q -r -X "${PROJECT_BINARY_DIR}/${zip_name}.zip" Varnex
    DEPENDS varnex
    COMMENT "Packing ${zip_name}.zip"
    VERBATIM)
endfunction()
