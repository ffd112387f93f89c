# The page: the game built with emscripten for a browser (make web). Included from the top
# CMakeLists.txt in place of the desktop backends.
#
# The page's folder (VARNEX_WEB_PAGE_DIR) gets index.html, varnex.js, varnex.wasm and
# varnex.data, the data package: the data folder as an install has it (/varnex/share) and the
# fonts fontconfig picks for the family names the game asks for (/varnex/fonts).

set(VARNEX_WEB_PAGE_DIR "${PROJECT_BINARY_DIR}/page" CACHE PATH "Folder of the page's files")
set(VARNEX_WEB_FONT_FAMILIES "Arial;Liberation Sans" CACHE STRING "Family names the page's font list answers")
# The game draws every text in its bold upright face (the catalogue's font and the stand-in for
# the system's font): the page ships that face alone, 1.2 MB less for a first visit.
set(VARNEX_WEB_FONT_STYLES "1,0" CACHE STRING "Font styles the page ships, as bold,italic pairs")
set(VARNEX_FONT_LIST "/varnex/fonts/fonts.list")

# 128-bit WebAssembly SIMD for the game's own code: the blending's SSE2 path compiles to it
# (emscripten maps the SSE2 intrinsics), and loops vectorise. Chromium and Firefox run it, and
# Safari from 16.4. The libraries keep their build (scripts/build-web-deps).
add_compile_options(-msimd128 -msse2)

# The browser backend: its own video and clock, with the desktop backend's events, keys and
# sound (SDL covers the browser there).
varnex_library(varnex_platform_web DIRS src/platform src/platform/web EXCLUDE "/http_client\\.cpp$")
target_sources(varnex_platform_web PRIVATE
  ${PROJECT_SOURCE_DIR}/src/platform/sdl/sdl_events.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/sdl/sdl_gamepad.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/sdl/sdl_keymap.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/sdl/sdl_audio.cpp)
target_link_libraries(varnex_platform_web PUBLIC PkgConfig::SDL2 PkgConfig::SDL2_MIXER)

# Asks fontconfig (at configure time, on the building machine) which file each family and
# style resolves to, as the desktop game does at run time, and stages those files with a list.
set(fonts_dir "${PROJECT_BINARY_DIR}/fonts")
include(${PROJECT_SOURCE_DIR}/cmake/staged_fonts.cmake)
varnex_stage_fonts("${fonts_dir}" "${VARNEX_WEB_FONT_FAMILIES}" "${VARNEX_WEB_FONT_STYLES}")

# Building the page runs node (which emscripten needs anyway) and Debian's python3 with PIL.
find_program(VARNEX_WEB_NODE NAMES node nodejs REQUIRED)
find_program(VARNEX_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT VARNEX_WEB_PYTHON)
  find_program(VARNEX_WEB_PYTHON python3 REQUIRED)
endif()

function(varnex_web_page)
  set(page "${VARNEX_WEB_PAGE_DIR}")
  add_executable(varnex src/app/main.cpp)
  varnex_link(varnex web)
  target_compile_options(varnex PRIVATE ${VARNEX_WARNINGS})
  target_compile_definitions(varnex PRIVATE VARNEX_DATA_FROM_EXE="../share")
  set(web "${PROJECT_SOURCE_DIR}/src/platform/web")
  set(shell "${web}/shell.js")
  set(phone "${web}/phone.js")
  set(settings "${PROJECT_BINARY_DIR}/web-link-settings.txt")
  file(WRITE "${settings}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
  file(GLOB data_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/*" "${PROJECT_SOURCE_DIR}/data/Varnex Data/*")
  set_target_properties(varnex PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${page}"
    SUFFIX ".js"
    LINK_DEPENDS "${shell};${phone};${data_files};${fonts_dir}/fonts.list")
  target_link_options(varnex PRIVATE
    # The game's loops block: presents and waits unwind to the browser and come back.
    -sASYNCIFY=1
    "SHELL:-s ASYNCIFY_IMPORTS=['web_wait_frame','web_message_box']"
    -sASYNCIFY_STACK_SIZE=131072
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=1
    -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1
    # What SDL's Web Audio code calls in the page's JavaScript (a file: the names hold "$").
    "@${settings}"
    -lidbfs.js
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
    "SHELL:--pre-js \"${shell}\""
    "SHELL:--pre-js \"${phone}\""
    "SHELL:--preload-file \"${PROJECT_SOURCE_DIR}/data/Varnex Data@/varnex/share/Varnex Data\""
    "SHELL:--preload-file \"${PROJECT_SOURCE_DIR}/data/VarnexIcon.png@/varnex/share/VarnexIcon.png\""
    "SHELL:--preload-file \"${fonts_dir}@/varnex/fonts\"")
  # The rest of the page, after every build (it is quick when nothing changed): home-screen
  # icons, then index.html, the manifest, the service worker and the precompressed copies.
  add_custom_target(varnex_page_files ALL
    COMMAND "${VARNEX_WEB_PYTHON}" "${PROJECT_SOURCE_DIR}/cmake/web_icons.py"
            "${PROJECT_SOURCE_DIR}/data/VarnexIcon.png" "${page}"
    COMMAND "${VARNEX_WEB_NODE}" "${PROJECT_SOURCE_DIR}/cmake/web_page.js" "${web}" "${page}" "${PROJECT_VERSION}"
    DEPENDS varnex
    VERBATIM)
endfunction()
