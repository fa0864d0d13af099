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
foreach(name program check tick tick-disabled cross folder)
  list(APPEND picture_files ${TARVEL_PICTURES_DIR}/${name}.ico)
endforeach()
add_custom_command(OUTPUT ${picture_files}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TARVEL_PICTURES_TOOL} --ico ${TARVEL_PICTURES_DIR}
  DEPENDS ${TARVEL_PICTURES_TOOL}
  COMMENT "Drawing the program's icon and pictures for the Windows edition"
  VERBATIM)
# One target draws them for every program's resources.
add_custom_target(tarvel-pictures DEPENDS ${picture_files})

# tarvel_program_resources(LIBRARY PROGRAM ICON DESCRIPTION): the resources
# of one window program as an object library: ICON (a picture's name above)
# as its first icon, the pictures and its manifest (its version resource is
# tarvel_version_resource's, cmake/windows-version.cmake).
function(tarvel_program_resources library program icon description)
  set(TARVEL_RC_PROGRAM ${program})
  set(TARVEL_RC_ICON ${TARVEL_PICTURES_DIR}/${icon}.ico)
  set(TARVEL_RC_DESCRIPTION "${description}")
  set(TARVEL_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${program}.manifest)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tarvel-repair.manifest.in ${TARVEL_MANIFEST} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${program}-resources.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/resources.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${picture_files};${TARVEL_MANIFEST}")
  add_library(${library} OBJECT ${rc})
  add_dependencies(${library} tarvel-pictures)
endfunction()

tarvel_program_resources(tarvel_resources tarvel-repair program "${TARVEL_REPAIR_NAME_EN}")
tarvel_program_resources(tarvel_check_resources tarvel-check check "${TARVEL_CHECK_NAME_EN}")
