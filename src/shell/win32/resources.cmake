# The Windows edition's resources: the program icon and the pictures of the
# buttons and fields, drawn at build time by the window's own drawing code
# (tarvel-export-icons of a Linux build, which has Qt) and the manifest.
# `make windows` builds that tool and names it here.
set(TARVEL_PICTURES_TOOL "" CACHE FILEPATH "tarvel-export-icons of a Linux build")
if(NOT TARVEL_PICTURES_TOOL)
  message(FATAL_ERROR "The Windows edition's pictures need TARVEL_PICTURES_TOOL (tarvel-export-icons of a Linux build; `make windows` sets it)")
endif()

set(TARVEL_PICTURES_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures)
# The installer shows the program icon too (packaging/windows.cmake).
set_property(GLOBAL PROPERTY TARVEL_PROGRAM_ICON ${TARVEL_PICTURES_DIR}/program.ico)
set(picture_files)
foreach(name program tick tick-disabled cross folder)
  list(APPEND picture_files ${TARVEL_PICTURES_DIR}/${name}.ico)
endforeach()
add_custom_command(OUTPUT ${picture_files}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TARVEL_PICTURES_TOOL} --ico ${TARVEL_PICTURES_DIR}
  DEPENDS ${TARVEL_PICTURES_TOOL}
  COMMENT "Drawing the program's icon and pictures for the Windows edition"
  VERBATIM)

set(TARVEL_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/tarvel-repair.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvel-repair.manifest.in ${TARVEL_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/resources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/resources.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/resources.rc PROPERTIES
  OBJECT_DEPENDS "${picture_files};${TARVEL_MANIFEST}")
add_library(tarvel_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/resources.rc ${picture_files})
