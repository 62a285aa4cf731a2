# nubivane_layer(NAME DEPS...)
# Builds src/NAME into the core library nubivane_NAME (QtCore/QtGui only) from the
# sources directly in the folder, and, when src/NAME/ui holds sources, the window
# library nubivane_NAME_ui (QtWidgets) on top of it.
#
# A library shows its users only its own folder: its include root in the build
# tree holds one link, NAME -> src/NAME. A library therefore finds the headers of
# exactly the libraries it links (DEPS are passed on to its users), and a missing
# DEPS entry fails to compile, not only to link. The order of the layers itself
# is checked by the LayerOrder test against docs/architecture.md.
function(nubivane_layer name)
  cmake_parse_arguments(L "" "" "DEPS;UI_DEPS;LIBS" ${ARGN})
  file(GLOB core_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT core_src)
    # an empty layer still links, so that the layers above can name it
    set(core_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  add_library(nubivane_${name} STATIC ${core_src})
  target_include_directories(nubivane_${name} PUBLIC ${root})
  target_link_libraries(nubivane_${name} PUBLIC ${L_DEPS} Qt6::Core Qt6::Gui ${L_LIBS})
  file(GLOB ui_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(ui_src)
    add_library(nubivane_${name}_ui STATIC ${ui_src})
    target_link_libraries(nubivane_${name}_ui PUBLIC nubivane_${name} ${L_UI_DEPS} Qt6::Widgets Qt6::PrintSupport)
  else()
    add_library(nubivane_${name}_ui INTERFACE)
    target_link_libraries(nubivane_${name}_ui INTERFACE nubivane_${name} ${L_UI_DEPS})
  endif()
endfunction()
