# make install / make package: the game, its read-only data, the launcher, icons, metainfo and
# man page. The executables find the data by relative paths (VARNEX_DATA_FROM_*), so an
# install works under any prefix and DESTDIR.
set(VARNEX_HOMEPAGE "https://github.com/varnex/varnex" CACHE STRING "Public home of the project (metainfo, package)")
set(VARNEX_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence of the game (metainfo, package)")
set(VARNEX_RELEASE_DATE "2026-12-13")
set(VARNEX_APP_ID "io.github.varnex.Varnex")

set(dist ${PROJECT_SOURCE_DIR}/dist)
set(generated ${PROJECT_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${generated}/icons)

# Icons at the sizes desktops use, shrunk from the icon the game ships.
set(VARNEX_ICON_SIZES 16 22 24 32 48 64 128)
add_executable(varnex_icon_sizes ${PROJECT_SOURCE_DIR}/tools/icon_sizes.cpp)
target_link_libraries(varnex_icon_sizes PRIVATE PkgConfig::PNG)
set(icon_files)
foreach(size ${VARNEX_ICON_SIZES})
  list(APPEND icon_files ${generated}/icons/${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND varnex_icon_sizes ${PROJECT_SOURCE_DIR}/data/VarnexIcon.png ${generated}/icons ${VARNEX_ICON_SIZES}
  DEPENDS varnex_icon_sizes ${PROJECT_SOURCE_DIR}/data/VarnexIcon.png
  COMMENT "Icon sizes")

configure_file(${dist}/varnex.6.in ${generated}/varnex.6 @ONLY)
configure_file(${dist}/varnex-server.1.in ${generated}/varnex-server.1 @ONLY)
configure_file(${dist}/${VARNEX_APP_ID}.metainfo.xml.in ${generated}/${VARNEX_APP_ID}.metainfo.xml @ONLY)
configure_file(${dist}/copyright.in ${generated}/copyright @ONLY)
configure_file(${dist}/changelog.in ${generated}/changelog @ONLY)
# Man pages and the Debian changelog go compressed, without a time stamp (reproducible).
foreach(doc varnex.6 varnex-server.1 changelog)
  add_custom_command(
    OUTPUT ${generated}/${doc}.gz
    COMMAND gzip -9nc ${generated}/${doc} > ${generated}/${doc}.gz
    DEPENDS ${generated}/${doc}
    COMMENT "Compressing ${doc}")
endforeach()
add_custom_target(varnex_dist_files ALL DEPENDS ${icon_files} ${generated}/varnex.6.gz ${generated}/varnex-server.1.gz
                  ${generated}/changelog.gz)

install(TARGETS varnex RUNTIME DESTINATION ${VARNEX_INSTALL_BINDIR})
install(TARGETS varnex-sim RUNTIME DESTINATION ${VARNEX_INSTALL_TOOLDIR})
# The world table's server is a program, not a game: bin/, beside the game's data it plays with.
install(TARGETS varnex-server RUNTIME DESTINATION ${VARNEX_INSTALL_SERVERDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/Varnex Data" DESTINATION ${VARNEX_INSTALL_DATADIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/VarnexIcon.png DESTINATION ${VARNEX_INSTALL_DATADIR})
install(FILES ${dist}/${VARNEX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${VARNEX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${VARNEX_ICON_SIZES})
  install(FILES ${generated}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME varnex.png)
endforeach()
install(FILES ${generated}/varnex.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${generated}/varnex-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnex)

# make package: the same install under /usr as a Debian package whose dependencies come from the libraries it links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Varnex maintainers <varnex@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D space shooter with German texts")
set(CPACK_PACKAGE_DESCRIPTION "Your ship follows the mouse along the bottom of the screen; enemies come
down from the top, fire back and are replaced as you destroy them. Bosses,
falling items, homing missiles and a local highscore table; a game left
with Escape is saved and resumed next time.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VARNEX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are opened by name through fontconfig, so no linked library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
