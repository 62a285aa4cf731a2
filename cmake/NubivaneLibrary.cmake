# nubivane_pch(TARGET KIND): the precompiled header cmake/pch/KIND.h for TARGET
# (core, ui or test), when NUBIVANE_PCH is on.
function(nubivane_pch target kind)
  if(NUBIVANE_PCH)
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h>")
  endif()
endfunction()

# The same for a target of the given sources, when they are enough to pay for it.
function(nubivane_pch_if_worth target kind)
  list(FILTER ARGN INCLUDE REGEX "\\.cpp$")
  list(LENGTH ARGN count)
  if(count GREATER 2)
    nubivane_pch(${target} ${kind})
  endif()
endfunction()

# nubivane_layer(NAME DEPS...)
# Builds src/NAME into the core library nubivane_NAME (QtCore/QtGui only) from the
# sources directly in the folder, and, when src/NAME/ui holds sources, the window
# library nubivane_NAME_ui (QtWidgets) on top of it.
function(nubivane_layer name)
  cmake_parse_arguments(L "" "" "DEPS;UI_DEPS;LIBS" ${ARGN})
  file(GLOB core_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT core_src)
    # an empty layer still links, so that the layers above can name it
    set(core_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(nubivane_${name} STATIC ${core_src})
  target_include_directories(nubivane_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(nubivane_${name} PUBLIC ${L_DEPS} Qt6::Core Qt6::Gui ${L_LIBS})
  nubivane_pch_if_worth(nubivane_${name} core ${core_src})
  file(GLOB ui_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(ui_src)
    add_library(nubivane_${name}_ui STATIC ${ui_src})
    target_link_libraries(nubivane_${name}_ui PUBLIC nubivane_${name} ${L_UI_DEPS} Qt6::Widgets Qt6::PrintSupport)
    nubivane_pch_if_worth(nubivane_${name}_ui ui ${ui_src})
  else()
    add_library(nubivane_${name}_ui INTERFACE)
    target_link_libraries(nubivane_${name}_ui INTERFACE nubivane_${name} ${L_UI_DEPS})
  endif()
endfunction()
