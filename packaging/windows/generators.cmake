# Read by cpack for each generator: the installer is named as a setup
# program; the archive and its top folder keep the plain package name.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()

# Stripping writes the time into a program's header unless this is set:
# with it, the installer and the archive carry the same bytes, and a
# rebuild of the same commit gives the same programs.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_TARVEL_SOURCE_DATE_EPOCH}")
endif()
