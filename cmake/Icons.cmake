# The program's icon in every size the desktop's icon theme uses, rendered at build time from
# the one SVG source (packaging/acu-wiring.svg) into ${ACU_ICON_DIR}/acu-wiring-<size>.png.
# The program carries some of them as its built-in window icon; the package installs all.

set(ACU_ICON_SOURCE ${PROJECT_SOURCE_DIR}/packaging/acu-wiring.svg)
set(ACU_ICON_SIZES 16 22 24 32 48 64 128 256)
set(ACU_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

add_executable(acu_render_icon ${PROJECT_SOURCE_DIR}/packaging/render_icon.cpp)
target_link_libraries(acu_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(acu_render_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ACU_ICON_DIR})

set(ACU_ICON_FILES)
foreach(size IN LISTS ACU_ICON_SIZES)
  set(icon ${ACU_ICON_DIR}/acu-wiring-${size}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND acu_render_icon ${ACU_ICON_SOURCE} ${icon} ${size}
    DEPENDS acu_render_icon ${ACU_ICON_SOURCE}
    COMMENT "Rendering the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND ACU_ICON_FILES ${icon})
endforeach()
add_custom_target(acu_icons ALL DEPENDS ${ACU_ICON_FILES})
