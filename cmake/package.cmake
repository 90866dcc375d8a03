# ./brim package: a Debian package (brimquill_VERSION_ARCH.deb) of what `cmake --install` puts
# under /usr, with the shared libraries it needs found by dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimquill)
set(CPACK_PACKAGE_VENDOR "Brimquill contributors")
set(CPACK_PACKAGE_CONTACT "${BRIM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "AutoMessage door for Linux BBSes")
# Lines of at most 79 characters, and no semicolons (CPack would take them for list breaks).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A BBS starts brimquil once for each caller: the caller reads the newest\n"
       "one-line AutoMessages and may post one of at most 76 characters, filtered\n"
       "against bad-word lists before it is stored. The sysop's console mirrors\n"
       "what the caller sees under a status bar, with keys for time, deletions and\n"
       "chat. brimutil is the sysop's utility for the settings and the messages,\n"
       "and brimwatch attaches the sysop's terminal to the console of a door that\n"
       "runs without one. Callers on serial lines, telnet sockets or standard input\n"
       "and output, with DORINFOn.DEF or DOOR32.SYS drop files, on CP437 or UTF-8\n"
       "terminals.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build (cmake/toolchains/) is packaged for its Debian architecture, and dpkg-shlibdeps
# then reads that architecture's multiarch libraries with its objdump.
if(BRIM_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BRIM_DEBIAN_ARCH})
  set(CPACK_BRIM_HOST_ARCH ${BRIM_DEBIAN_ARCH})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package-host-arch.cmake)
endif()
# The console's library is loaded when a console terminal first opens, not linked
# (src/CMakeLists.txt), so dpkg-shlibdeps does not see it.
if(NOT (BRIM_STATIC OR BRIM_LINK_CURSES))
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6 (>= 6)")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
