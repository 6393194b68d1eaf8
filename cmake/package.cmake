# The man page r214(1), made from the tool's help whenever the tool changes.
if(NOT CMAKE_CROSSCOMPILING)
  set(man_page ${CMAKE_BINARY_DIR}/r214.1)
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:r214> -DOUTPUT=${man_page} -DVERSION=${PROJECT_VERSION}
      -DSOURCE=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS r214 ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    COMMENT "Writing the r214(1) man page from the tool's help" VERBATIM)
  add_custom_target(r214_man_page ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# `cpack -G DEB` in the build folder makes the Debian package of the library, its header and
# pkg-config file, and the tool.
set(CPACK_PACKAGE_NAME r214)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "R214 slaughter-characteristics traceability report: library and r214 tool")
set(CPACK_PACKAGE_CONTACT "R214 maintainers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the binaries link are read from them by dpkg-shlibdeps. What they load at run
# time cannot be read that way and is declared: Qt's platform plugins (the windows on a display)
# and the fonts the report is laid out with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, fonts-dejavu-core")
# Qt's own dialogs (print, messages) in Portuguese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
