# Installation and packaging (the layout: cmake/Layout.cmake).
#
#   lib/<multiarch>/acu-wiring/libacu-*.so (the private modules)
#   share/applications/acu-wiring.desktop
#   share/metainfo/<ACU_APPSTREAM_ID>.metainfo.xml
#   share/mime/packages/acu-wiring.xml
#   share/icons/hicolor/{<size>x<size>,scalable}/apps/acu-wiring.{png,svg}
#   share/man/man6/acu-wiring.6.gz
#   share/doc/acu-wiring/{copyright,changelog.gz}
#
# `cpack` (in the build folder, after a build) makes a Debian package of the same tree with
# its library dependencies derived by dpkg-shlibdeps.

set(ACU_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ACU_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

configure_file(${ACU_PACKAGING_DIR}/acu-wiring.in ${ACU_PACKAGING_OUT}/acu-wiring @ONLY)
configure_file(${ACU_PACKAGING_DIR}/acu-wiring.metainfo.xml.in
               ${ACU_PACKAGING_OUT}/${ACU_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${ACU_PACKAGING_DIR}/copyright ${ACU_PACKAGING_OUT}/copyright @ONLY)

# The manual page and the changelog, compressed as Debian wants them (gzip -9n: no name, no
# time stamp, so the same input gives the same package).
find_program(ACU_GZIP gzip REQUIRED)
set(ACU_COMPRESSED)
foreach(document acu-wiring.6 changelog)
  if(document STREQUAL "changelog")
    set(source ${ACU_PACKAGING_DIR}/changelog.in)
  else()
    set(source ${ACU_PACKAGING_DIR}/${document}.in)
  endif()
  configure_file(${source} ${ACU_PACKAGING_OUT}/${document} @ONLY)
  add_custom_command(
    OUTPUT ${ACU_PACKAGING_OUT}/${document}.gz
    COMMAND ${ACU_GZIP} -9nfk ${ACU_PACKAGING_OUT}/${document}
    DEPENDS ${ACU_PACKAGING_OUT}/${document}
    COMMENT "Compressing ${document}"
    VERBATIM)
  list(APPEND ACU_COMPRESSED ${ACU_PACKAGING_OUT}/${document}.gz)
endforeach()
add_custom_target(acu_documents ALL DEPENDS ${ACU_COMPRESSED})

install(TARGETS acu-wiring RUNTIME DESTINATION ${ACU_INSTALL_PROGRAM_DIR})
# A stripped program still carries the compiler's notes; leave them out as dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ACU_INSTALL_PROGRAM_DIR}/acu-wiring\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
# The private modules: shared objects, not programs, so without the execute bits.
install(TARGETS ${ACU_MODULES} LIBRARY DESTINATION ${ACU_INSTALL_MODULE_DIR}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(module IN LISTS ACU_MODULES)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ACU_INSTALL_MODULE_DIR}/$<TARGET_FILE_NAME:${module}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
install(PROGRAMS ${ACU_PACKAGING_OUT}/acu-wiring DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data is generated at build time (target acu_assets) into the run folder.
install(FILES ${ACU_RUN_DIR}/Switch.wav ${ACU_RUN_DIR}/Motor.wav ${ACU_RUN_DIR}/CLICKERX.WAV
        DESTINATION ${ACU_INSTALL_DATA_DIR})
install(DIRECTORY ${ACU_RUN_DIR}/Images DESTINATION ${ACU_INSTALL_DATA_DIR})
install(DIRECTORY ${ACU_RUN_DIR}/lessons DESTINATION ${ACU_INSTALL_DATA_DIR})
install(DIRECTORY ${ACU_RUN_DIR}/exercises DESTINATION ${ACU_INSTALL_DATA_DIR})
install(DIRECTORY ${ACU_RUN_DIR}/sets DESTINATION ${ACU_INSTALL_DATA_DIR})
install(FILES ${ACU_PACKAGING_DIR}/acu-wiring.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ACU_PACKAGING_OUT}/${ACU_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The state files' type, so that a file manager opens them with the program.
install(FILES ${ACU_PACKAGING_DIR}/acu-wiring.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${ACU_ICON_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS ACU_ICON_SIZES)
  install(FILES ${ACU_ICON_DIR}/acu-wiring-${size}.png RENAME acu-wiring.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ACU_PACKAGING_OUT}/acu-wiring.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${ACU_PACKAGING_OUT}/copyright ${ACU_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/acu-wiring)

# Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME acu-wiring)
set(CPACK_PACKAGE_VENDOR "The Orvelle Tarnwick 1 ACU Wiring project")
set(CPACK_PACKAGE_CONTACT "${ACU_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Interactive, animated wiring model of a car's climate-control unit")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the whole wiring of the Orvelle Tarnwick 1 climate-control unit:
battery, fuse, compressor, actuators, relays, diodes, cam wheels, the two
selectors and the air levers. Turning the selectors and moving the levers
steps the actuators and moves the current along the live wires.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ACU_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ACU_PROJECT_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found by dpkg-shlibdeps: the X11 platform plugin, and the face
# the diagram's text is laid out for (without it the program shrinks a wider face to fit).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
