# The documents that go with the programs, laid out as a Debian package has
# them: the copyright file (the project's licence and the third-party
# notices), the changelog and the manual pages, compressed the way Debian
# does (gzip -9n), and the sample data. Included from CPack.cmake.
include(GNUInstallDirs)

set(TARVEL_DOC_BUILD ${PROJECT_BINARY_DIR}/doc)
set(packaging ${CMAKE_CURRENT_LIST_DIR})
file(MAKE_DIRECTORY ${TARVEL_DOC_BUILD})
find_program(TARVEL_GZIP gzip REQUIRED)

# A text file as the lines of a field in the copyright file: each line moved
# in by one blank, a blank line written " .".
function(tarvel_copyright_lines out text)
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\n " text " ${text}")
  set(before "")
  while(NOT before STREQUAL text)
    set(before "${text}")
    string(REPLACE "\n \n" "\n .\n" text "${text}")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" terms)
string(SUBSTRING "${licence}" ${terms} -1 licence)
tarvel_copyright_lines(TARVEL_LICENSE_DEP5 "${licence}")
file(READ ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES notices)
tarvel_copyright_lines(TARVEL_NOTICES_DEP5 "${notices}")
configure_file(${packaging}/debian/copyright.in ${TARVEL_DOC_BUILD}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES)

# tarvel_gzip(OUTPUT SOURCE [DEPENDS...]): OUTPUT is SOURCE compressed.
function(tarvel_gzip output source)
  get_filename_component(plain ${output} NAME_WLE)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TARVEL_DOC_BUILD}/${plain}.copy
    COMMAND ${TARVEL_GZIP} -9nf ${TARVEL_DOC_BUILD}/${plain}.copy
    COMMAND ${CMAKE_COMMAND} -E rename ${TARVEL_DOC_BUILD}/${plain}.copy.gz ${output}
    DEPENDS ${source} ${ARGN}
    VERBATIM)
endfunction()

set(docs ${TARVEL_DOC_BUILD}/changelog.gz)
tarvel_gzip(${TARVEL_DOC_BUILD}/changelog.gz ${packaging}/debian/changelog)

# The manual pages are made from the programs' own --help by help2man
# (Debian: help2man), so that they list the options the programs have; the
# rest of each page is in packaging/man/PROGRAM.h2m.in, which takes the
# programs' names from CMake.
# tarvel_manual_page(PROGRAM [INCLUDE_COMMAND...]): INCLUDE_COMMAND, when
# given, writes a further include, whose name it gets as its last argument.
function(tarvel_manual_page program)
  set(page ${TARVEL_DOC_BUILD}/${program}.1)
  configure_file(${packaging}/man/${program}.h2m.in ${TARVEL_DOC_BUILD}/${program}.h2m @ONLY)
  set(includes --include=${TARVEL_DOC_BUILD}/${program}.h2m)
  set(made)
  if(ARGN)
    set(made COMMAND ${ARGN} ${page}.include)
    list(APPEND includes --include=${page}.include)
  endif()
  add_custom_command(OUTPUT ${page}
    ${made}
    COMMAND ${TARVEL_HELP2MAN} --no-info --section=1 --locale=C.UTF-8 ${includes}
            --output=${page}.new $<TARGET_FILE:${program}>
    COMMAND ${CMAKE_COMMAND} -E rename ${page}.new ${page}
    DEPENDS ${program} ${TARVEL_DOC_BUILD}/${program}.h2m ${packaging}/man/cli-commands.sh
            ${packaging}/man/subcommand-help.awk
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  tarvel_gzip(${page}.gz ${page})
  set(docs ${docs} ${page}.gz PARENT_SCOPE)
endfunction()

find_program(TARVEL_HELP2MAN help2man)
if(TARVEL_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
  tarvel_manual_page(tarvel-repair)
  tarvel_manual_page(tarvel-check)
  if(TARGET tarvel-repair-cli)
    # Each subcommand's options too, which the program's own --help only names.
    tarvel_manual_page(tarvel-repair-cli bash ${packaging}/man/cli-commands.sh $<TARGET_FILE:tarvel-repair-cli>)
  endif()
else()
  message(STATUS "help2man not found: the programs get no manual pages")
endif()
add_custom_target(tarvel-docs ALL DEPENDS ${docs})

install(FILES ${TARVEL_DOC_BUILD}/copyright ${TARVEL_DOC_BUILD}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
list(FILTER docs INCLUDE REGEX "\\.1\\.gz$")
install(FILES ${docs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
list(TRANSFORM TARVEL_SAMPLES PREPEND ${PROJECT_SOURCE_DIR}/examples/ OUTPUT_VARIABLE samples)
install(FILES ${samples} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/expected DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
