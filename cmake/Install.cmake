# Installation and packaging.
#
# Layout (relative to the prefix):
#   bin/acu-wiring                       launcher: runs the program in its data folder
#   libexec/acu-wiring/acu-wiring        the program
#   share/acu-wiring/                    its sounds and Images/ (read from the working directory):
#                                        every picture and its @2x variant
#   share/applications/acu-wiring.desktop
#   share/icons/hicolor/{scalable,64x64}/apps/acu-wiring.{svg,png}
#
# `cpack` (in the build folder, after a build) makes a Debian package of the same tree with
# its library dependencies derived by dpkg-shlibdeps.

set(ACU_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ACU_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/acu-wiring)
set(ACU_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/acu-wiring)

# The launcher finds the program and the data relative to itself.
foreach(dir BINDIR LIBEXECDIR DATADIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(acu_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(acu_${dir} "/prefix/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
file(RELATIVE_PATH ACU_LAUNCHER_TO_PROGRAM ${acu_BINDIR} ${acu_LIBEXECDIR}/acu-wiring/acu-wiring)
file(RELATIVE_PATH ACU_LAUNCHER_TO_DATA ${acu_BINDIR} ${acu_DATADIR}/acu-wiring)
configure_file(${ACU_PACKAGING_DIR}/acu-wiring.in ${CMAKE_BINARY_DIR}/packaging/acu-wiring @ONLY)

# The icon at 64 x 64 for menus that take no SVG, rendered from the SVG at build time.
add_executable(acu_render_icon ${ACU_PACKAGING_DIR}/render_icon.cpp)
target_link_libraries(acu_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(acu_render_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
set(ACU_ICON_PNG ${CMAKE_BINARY_DIR}/packaging/acu-wiring-64.png)
add_custom_command(
  OUTPUT ${ACU_ICON_PNG}
  COMMAND acu_render_icon ${ACU_PACKAGING_DIR}/acu-wiring.svg ${ACU_ICON_PNG} 64
  DEPENDS acu_render_icon ${ACU_PACKAGING_DIR}/acu-wiring.svg
  COMMENT "Rendering the 64 x 64 icon"
  VERBATIM)
add_custom_target(acu_icon ALL DEPENDS ${ACU_ICON_PNG})

install(TARGETS acu-wiring RUNTIME DESTINATION ${ACU_INSTALL_PROGRAM_DIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/acu-wiring DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data is generated at build time (target acu_assets) into the run folder.
install(FILES ${ACU_RUN_DIR}/Switch.wav ${ACU_RUN_DIR}/Motor.wav ${ACU_RUN_DIR}/CLICKERX.WAV
        DESTINATION ${ACU_INSTALL_DATA_DIR})
install(DIRECTORY ${ACU_RUN_DIR}/Images DESTINATION ${ACU_INSTALL_DATA_DIR})
install(FILES ${ACU_PACKAGING_DIR}/acu-wiring.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ACU_PACKAGING_DIR}/acu-wiring.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ACU_ICON_PNG} RENAME acu-wiring.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

# Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME acu-wiring)
set(CPACK_PACKAGE_VENDOR "Orvelle Tarnwick 1 ACU Wiring project")
set(CPACK_PACKAGE_CONTACT "Orvelle Tarnwick 1 ACU Wiring project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Interactive, animated wiring diagram of a car's climate-control unit")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the whole wiring of the Orvelle Tarnwick 1 climate-control unit: battery,
fuse, compressor, actuators, relays, diodes, cam wheels, the two selectors and the
air levers. Turning the selectors and moving the levers steps the actuators and
moves the current along the live wires.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvelle Tarnwick 1 ACU Wiring project")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found by dpkg-shlibdeps: the X11 platform plugin and the font
# the program asks for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
