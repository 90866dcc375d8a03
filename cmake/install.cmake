# What `cmake --install` puts beside the programs (src/ installs those), under GNUInstallDirs:
# the man pages, and share/doc/brimquill with the README, docs/, the licence, the sample files
# and the BBS recipes' files under contrib/.

file(GLOB brim_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.[1-8])
foreach(page ${brim_man_pages})
  string(REGEX MATCH "[1-8]$" section ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The glob notices a contrib/ folder that appears after the build folder was made.
file(GLOB brim_contrib CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/contrib/*)
if(brim_contrib)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/contrib/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/contrib
          USE_SOURCE_PERMISSIONS)
endif()
