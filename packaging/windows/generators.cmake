# Read by cpack for each generator: the installer is named as a setup
# program; the archive and its top folder keep the plain package name.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
