# make install and make package, checked as a player and a distribution would see them.
# The package is built from unsanitized executables only: a sanitized one would depend on the
# sanitizer runtimes.
add_test(NAME varnex_install
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_check.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(varnex_install PROPERTIES TIMEOUT 900
                     ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1")
if(NOT VARNEX_SANITIZE)
  add_test(NAME varnex_package
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_check.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(varnex_package PROPERTIES TIMEOUT 600)
endif()
