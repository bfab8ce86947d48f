# Where an installation puts things (relative to the prefix):
#   bin/acu-wiring                       launcher: runs the program in its data folder
#   libexec/acu-wiring/acu-wiring        the program
#   share/acu-wiring/                    its sounds and Images/ (every picture and its @2x
#                                        variant)
#   lib/<multiarch>/acu-wiring/libacu-*.so  its private modules, loaded when first needed
# Paths between them are relative, so an installed tree works wherever its prefix is.

set(ACU_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/acu-wiring)
set(ACU_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/acu-wiring)

foreach(dir BINDIR LIBEXECDIR DATADIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(acu_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(acu_${dir} "/prefix/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
file(RELATIVE_PATH ACU_LAUNCHER_TO_PROGRAM ${acu_BINDIR} ${acu_LIBEXECDIR}/acu-wiring/acu-wiring)
# The program looks for its data here when neither its working folder nor its own folder
# holds it.
file(RELATIVE_PATH ACU_PROGRAM_TO_DATA ${acu_LIBEXECDIR}/acu-wiring ${acu_DATADIR}/acu-wiring)
# The program's private modules (src/modules/), and where the program finds them: a private
# folder in the multiarch library folder where there is one (as Debian has it, and outside the
# folders ldconfig reads), else in the library folder.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(ACU_INSTALL_MODULE_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/acu-wiring)
else()
  set(ACU_INSTALL_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/acu-wiring)
endif()
if(IS_ABSOLUTE "${ACU_INSTALL_MODULE_DIR}")
  set(acu_MODULEDIR "${ACU_INSTALL_MODULE_DIR}")
else()
  set(acu_MODULEDIR "/prefix/${ACU_INSTALL_MODULE_DIR}")
endif()
file(RELATIVE_PATH ACU_PROGRAM_TO_MODULES ${acu_LIBEXECDIR}/acu-wiring ${acu_MODULEDIR})
