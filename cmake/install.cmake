# What `cmake --install` puts beside the programs (src/ installs those), under GNUInstallDirs:
# the man pages, and share/doc/brimquill with the README, docs/, the licence, the sample files
# and the BBS recipes' files under contrib/. As Debian lays them out: man pages and the
# changelog compressed, the licence also as the copyright file.

# The maintainer: by Debian's convention DEBFULLNAME and DEBEMAIL, when they are set. The
# default's domain is one reserved for examples (RFC 2606): a valid address, as Debian's checks
# want, that names no one; a sysop who packages the door sets DEBEMAIL.
set(brim_maintainer "Brimquill contributors <brimquill@example.org>")
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(brim_name "$ENV{DEBFULLNAME}")
  if(brim_name STREQUAL "")
    set(brim_name "Brimquill contributors")
  endif()
  set(brim_maintainer "${brim_name} <$ENV{DEBEMAIL}>")
endif()
# A build folder made before keeps the former default, an address Debian's checks refuse.
if(BRIM_PACKAGE_MAINTAINER STREQUAL "Brimquill contributors <brimquill@localhost>")
  unset(BRIM_PACKAGE_MAINTAINER CACHE)
endif()
set(BRIM_PACKAGE_MAINTAINER "${brim_maintainer}"
    CACHE STRING "The maintainer named in the changelog and the Debian package")
find_program(GZIP_PROGRAM gzip REQUIRED)

# brim_gzip(SOURCE NAME): build/compressed/NAME.gz, made at build time, in brim_compressed.
function(brim_gzip source name)
  set(copy ${PROJECT_BINARY_DIR}/compressed/${name})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${GZIP_PROGRAM} -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
  set(brim_compressed ${brim_compressed} ${copy}.gz PARENT_SCOPE)
endfunction()

file(GLOB brim_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.[1-8])
foreach(page ${brim_man_pages})
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[1-8]$" section ${name})
  brim_gzip(${page} ${name})
  install(FILES ${PROJECT_BINARY_DIR}/compressed/${name}.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/cmake/debian-changelog.in ${PROJECT_BINARY_DIR}/changelog
               @ONLY)
brim_gzip(${PROJECT_BINARY_DIR}/changelog changelog)
add_custom_target(compressed_docs ALL DEPENDS ${brim_compressed})

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_BINARY_DIR}/compressed/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The glob notices a contrib/ folder that appears after the build folder was made.
file(GLOB brim_contrib CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/contrib/*)
if(brim_contrib)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/contrib/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/contrib
          USE_SOURCE_PERMISSIONS)
  # The recipes name the programs where `cmake --install` puts them by default, /usr/local/bin;
  # the installed copies name them where this install puts them (the package: /usr/bin).
  set(brim_retarget [[
    set(brim_bin "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/")
    file(GLOB_RECURSE brim_recipes "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DOCDIR@/contrib/*")
    foreach(brim_recipe ${brim_recipes})
      file(READ "${brim_recipe}" brim_text)
      string(REPLACE "/usr/local/bin/" "${brim_bin}" brim_new "${brim_text}")
      if(NOT brim_new STREQUAL brim_text)
        file(WRITE "${brim_recipe}" "${brim_new}")
      endif()
    endforeach()
  ]])
  string(CONFIGURE "${brim_retarget}" brim_retarget @ONLY)
  install(CODE "${brim_retarget}")
endif()
