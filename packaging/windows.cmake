# The Windows edition's layout, its installer (NSIS) and its portable archive
# (ZIP). Included from the top-level CMakeLists.txt before the programs when
# building for Windows; the packaging itself is set up once all targets exist.
#
#   make windows  ->  build-windows/tarvel-repair-<version>-win64-setup.exe
#                     build-windows/tarvel-repair-<version>-win64.zip
#                     build-windows-x86/tarvel-repair-<version>-win32-setup.exe
#                     build-windows-x86/tarvel-repair-<version>-win32.zip
# Each edition has packages of its own: an installer holds exactly what its
# archive holds, and the 32-bit one serves every Windows.

# Programs, guide and sample data sit side by side in the install folder, as
# Windows users expect, rather than in bin/ and share/.
set(CMAKE_INSTALL_BINDIR .)

set(TARVEL_WINDOWS_NAME "${TARVEL_REPAIR_NAME}")
# The publisher, in the list of installed programs and the programs' properties.
set(TARVEL_WINDOWS_PUBLISHER "Tarvel Repair Project")
set(TARVEL_WINDOWS_CHECK_NAME "${TARVEL_CHECK_NAME}")
set(TARVEL_WINDOWS_FOLDER "Tarvel Repair")
# The packages' name: the archive is NAME.zip and holds the folder NAME, the
# installer is NAME-setup.exe. The 32-bit edition's installer is the one the
# 64-bit one sends a 32-bit Windows to.
set(TARVEL_WINDOWS_PACKAGE ${PROJECT_NAME}-${PROJECT_VERSION}-${TARVEL_WINDOWS_EDITION})
set(TARVEL_WINDOWS_32BIT_SETUP ${PROJECT_NAME}-${PROJECT_VERSION}-win32-setup.exe)
set(TARVEL_WINDOWS_GUIDE tarvel-repair-guide.html)
# The guide in Russian, with its own Start menu entry, which names the
# program (the Start menu's search lists entries without their folder).
set(TARVEL_WINDOWS_GUIDE_RU tarvel-repair-guide-ru.html)
set(TARVEL_WINDOWS_GUIDE_RU_ENTRY "${TARVEL_REPAIR_NAME} — руководство пользователя")
# The entries' folder in the Start menu.
set(TARVEL_WINDOWS_MENU_FOLDER "${TARVEL_REPAIR_NAME}")

# tarvel_windows_text_file(SOURCE DESTINATION): installs a text file with
# CR LF line ends, so that every editor on Windows shows its lines.
function(tarvel_windows_text_file source destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  get_filename_component(name ${destination} NAME)
  set(converted ${CMAKE_BINARY_DIR}/packaging/${name})
  file(WRITE ${converted} "${text}")
  get_filename_component(folder ${destination} DIRECTORY)
  if(NOT folder)
    set(folder .)
  endif()
  install(FILES ${converted} DESTINATION ${folder} RENAME ${name})
endfunction()

# Sets up the installer and the archive, and writes the list of everything
# they hold (one path a line, relative to the install folder) to
# packaged-files.txt, which the install test holds both of them to. The
# programs are installed by their own rules; every other file here.
function(tarvel_windows_packaging)
  set(files)
  foreach(program tarvel-repair tarvel-check tarvel-repair-cli)
    if(TARGET ${program})
      list(APPEND files ${program}.exe)
    endif()
  endforeach()
  if(NOT TARGET tarvel-repair-cli)
    message(FATAL_ERROR "The Windows packages need tarvel-repair-cli")
  endif()

  # The guides show the check window on the sample data.
  set(TARVEL_CHECK_PICTURE check-window.png)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/check-window-windows.png DESTINATION . RENAME ${TARVEL_CHECK_PICTURE})
  list(APPEND files ${TARVEL_CHECK_PICTURE})
  # The 32-bit edition's guides add where it goes on a 64-bit Windows.
  set(TARVEL_WINDOWS_X86_FOLDER "")
  set(TARVEL_WINDOWS_X86_FOLDER_RU "")
  # The guides' commands name the folder for all users as cmd finds it:
  # the 32-bit edition's lies in Program Files (x86) where a Windows has one.
  set(TARVEL_WINDOWS_FOLDER_SET "set tarvel=%ProgramFiles%\\${TARVEL_WINDOWS_FOLDER}")
  set(TARVEL_WINDOWS_FOLDER_SET_LINES "line sets <code>tarvel</code> to")
  set(TARVEL_WINDOWS_FOLDER_SET_LINES_RU "Строка")
  set(TARVEL_WINDOWS_FOLDER_SET_VERB_RU "записывает в <code>tarvel</code>")
  set(TARVEL_WINDOWS_FOLDER_SET_NOTE "")
  set(TARVEL_WINDOWS_FOLDER_SET_NOTE_RU "")
  if(TARVEL_WINDOWS_EDITION STREQUAL "win32")
    set(x86_folder "<code>C:\\Program Files (x86)\\${TARVEL_WINDOWS_FOLDER}</code>")
    set(TARVEL_WINDOWS_X86_FOLDER " (on a 64-bit Windows ${x86_folder})")
    set(TARVEL_WINDOWS_X86_FOLDER_RU " (на 64-разрядной Windows — ${x86_folder})")
    string(APPEND TARVEL_WINDOWS_FOLDER_SET
           "\nif defined ProgramFiles(x86) set tarvel=%ProgramFiles(x86)%\\${TARVEL_WINDOWS_FOLDER}")
    set(TARVEL_WINDOWS_FOLDER_SET_LINES "lines set <code>tarvel</code> to")
    set(TARVEL_WINDOWS_FOLDER_SET_LINES_RU "Строки")
    set(TARVEL_WINDOWS_FOLDER_SET_VERB_RU "записывают в <code>tarvel</code>")
    set(TARVEL_WINDOWS_FOLDER_SET_NOTE ", on a 64-bit Windows the one under Program Files (x86)")
    set(TARVEL_WINDOWS_FOLDER_SET_NOTE_RU ", на 64-разрядной Windows — ту, что в Program Files (x86)")
  endif()
  foreach(guide guide.html.in:${TARVEL_WINDOWS_GUIDE} guide-ru.html.in:${TARVEL_WINDOWS_GUIDE_RU})
    string(REPLACE ":" ";" guide ${guide})
    list(GET guide 0 template)
    list(GET guide 1 installed)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/${template}
                   ${CMAKE_BINARY_DIR}/packaging/${installed} @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/${installed} DESTINATION .)
    list(APPEND files ${installed})
  endforeach()

  # Licence and notices of the libraries built in, where the source has them.
  foreach(notice LICENSE COPYING THIRD-PARTY-NOTICES)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${notice})
      tarvel_windows_text_file(${CMAKE_SOURCE_DIR}/${notice} ${notice}.txt)
      list(APPEND files ${notice}.txt)
    endif()
  endforeach()

  # The MinGW-w64 run time (program start-up, winpthreads) is linked into
  # the programs: its licences go with them, as the tool chain states them.
  if(TARVEL_WINDOWS_EDITION STREQUAL "win64")
    set(mingw_architecture x86-64)
  else()
    set(mingw_architecture i686)
  endif()
  set(mingw_notices /usr/share/doc/mingw-w64-${mingw_architecture}-dev/copyright)
  if(EXISTS ${mingw_notices})
    tarvel_windows_text_file(${mingw_notices} MINGW-W64-RUNTIME-NOTICES.txt)
    list(APPEND files MINGW-W64-RUNTIME-NOTICES.txt)
  endif()

  # The sample data with the results that each repair gives on it.
  foreach(sample ${TARVEL_SAMPLES})
    install(FILES ${CMAKE_SOURCE_DIR}/examples/${sample} DESTINATION examples)
    list(APPEND files examples/${sample})
  endforeach()
  file(GLOB_RECURSE expected RELATIVE ${CMAKE_SOURCE_DIR}/examples
       ${CMAKE_SOURCE_DIR}/examples/expected/*)
  list(SORT expected)
  foreach(result ${expected})
    get_filename_component(folder ${result} DIRECTORY)
    install(FILES ${CMAKE_SOURCE_DIR}/examples/${result} DESTINATION examples/${folder})
    list(APPEND files examples/${result})
  endforeach()

  list(SORT files)
  list(JOIN files "\n" listing)
  file(WRITE ${CMAKE_BINARY_DIR}/packaged-files.txt "${listing}\n")

  # The Start menu entry and the list of installed programs show the window
  # program with its icon; a build without it points them to the guide.
  if(TARGET tarvel-repair)
    set(CPACK_TARVEL_WINDOW tarvel-repair.exe)
    set(CPACK_TARVEL_SHORTCUT_TARGET tarvel-repair.exe)
    set(CPACK_TARVEL_SHORTCUT_ICON tarvel-repair.exe)
  else()
    set(CPACK_TARVEL_WINDOW "")
    set(CPACK_TARVEL_SHORTCUT_TARGET ${TARVEL_WINDOWS_GUIDE})
    set(CPACK_TARVEL_SHORTCUT_ICON tarvel-repair-cli.exe)
  endif()
  # The check window has a Start menu entry of its own, with its own icon.
  if(TARGET tarvel-check)
    set(CPACK_TARVEL_CHECK tarvel-check.exe)
  else()
    set(CPACK_TARVEL_CHECK "")
  endif()
  set(CPACK_TARVEL_CHECK_NAME "${TARVEL_WINDOWS_CHECK_NAME}")
  set(CPACK_TARVEL_GUIDE ${TARVEL_WINDOWS_GUIDE})
  set(CPACK_TARVEL_GUIDE_RU ${TARVEL_WINDOWS_GUIDE_RU})
  set(CPACK_TARVEL_GUIDE_SHORTCUT "${TARVEL_WINDOWS_GUIDE_RU_ENTRY}")
  set(CPACK_TARVEL_OLD_GUIDE_SHORTCUT "Руководство пользователя")
  set(CPACK_TARVEL_MENU_FOLDER "${TARVEL_WINDOWS_MENU_FOLDER}")
  # The installer's own icon: the program icon, where the window program's
  # build draws one (as the global property TARVEL_PROGRAM_ICON names it).
  get_property(CPACK_TARVEL_ICON GLOBAL PROPERTY TARVEL_PROGRAM_ICON)
  # The time of the last commit stands for the programs' build time.
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE CPACK_TARVEL_SOURCE_DATE_EPOCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT CPACK_TARVEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    set(CPACK_TARVEL_SOURCE_DATE_EPOCH 315532800)
  endif()

  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "${TARVEL_WINDOWS_PUBLISHER}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
  set(CPACK_PACKAGE_FILE_NAME ${TARVEL_WINDOWS_PACKAGE})
  set(CPACK_TARVEL_32BIT_SETUP ${TARVEL_WINDOWS_32BIT_SETUP})
  # Program Files and the registry view of the programs' architecture.
  if(TARVEL_WINDOWS_EDITION STREQUAL "win64")
    set(CPACK_TARVEL_PROGRAMS_64BIT ON)
  else()
    set(CPACK_TARVEL_PROGRAMS_64BIT OFF)
  endif()
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "${TARVEL_WINDOWS_FOLDER}")
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY tarvel-repair)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_NSIS_DISPLAY_NAME "${TARVEL_WINDOWS_NAME}")
  set(CPACK_NSIS_PACKAGE_NAME "${TARVEL_WINDOWS_NAME}")
  set(CPACK_NSIS_UNINSTALL_NAME uninstall)
  set(CPACK_NSIS_COMPRESSOR lzma)
  # Our own installer script instead of CPack's (see the template).
  set(CPACK_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/windows)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/windows/generators.cmake)
  include(CPack)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tarvel_windows_packaging)
