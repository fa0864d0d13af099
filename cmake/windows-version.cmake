# Version resources of the Windows edition's programs: one per program, made
# from windows-version.rc.in with the program's own description.
#
#   tarvel_version_resource(TARGET
#     DESCRIPTION_RU "Описание" DESCRIPTION_EN "Description"
#     [ICON file.ico])   # the program's icon, for a program without other resources
#
# The product name and the publisher are the installer's (packaging/windows.cmake),
# the version the project's; the copyright reads as the licence has it.
set(TARVEL_PRODUCT_NAME "${TARVEL_WINDOWS_NAME}")
set(TARVEL_PUBLISHER "${TARVEL_WINDOWS_PUBLISHER}")
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE TARVEL_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)

function(tarvel_version_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION_RU;DESCRIPTION_EN;ICON" "")
  if(NOT arg_DESCRIPTION_RU OR NOT arg_DESCRIPTION_EN)
    message(FATAL_ERROR "tarvel_version_resource(${target}) needs DESCRIPTION_RU and DESCRIPTION_EN")
  endif()
  get_target_property(TARVEL_RC_PROGRAM ${target} OUTPUT_NAME)
  if(NOT TARVEL_RC_PROGRAM)
    set(TARVEL_RC_PROGRAM ${target})
  endif()
  set(TARVEL_RC_DESCRIPTION_RU "${arg_DESCRIPTION_RU}")
  set(TARVEL_RC_DESCRIPTION_EN "${arg_DESCRIPTION_EN}")
  set(TARVEL_RC_ICON "")
  if(arg_ICON)
    set(TARVEL_RC_ICON "MAINICON ICON \"${arg_ICON}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows-version.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES COMPILE_OPTIONS "--codepage=65001")
  if(arg_ICON)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${arg_ICON})
  endif()
  target_sources(${target} PRIVATE ${rc})
endfunction()
