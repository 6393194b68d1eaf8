# The man page r214(1), made from the tool's help whenever the tool changes, and the Debian
# packages: `cmake --build build --target debian-packages` writes libr214-N, libr214-dev and r214
# into the build folder (cmake/debian_packages.sh).
if(NOT CMAKE_CROSSCOMPILING)
  set(man_page ${CMAKE_BINARY_DIR}/r214.1)
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:r214> -DOUTPUT=${man_page} -DVERSION=${PROJECT_VERSION}
      -DSOURCE=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS r214 ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    COMMENT "Writing the r214(1) man page from the tool's help" VERBATIM)
  add_custom_target(r214_man_page ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)

  add_custom_target(debian-packages
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/debian_packages.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
    COMMENT "Making the Debian packages" VERBATIM)
  add_dependencies(debian-packages r214library r214 r214_man_page)
endif()
