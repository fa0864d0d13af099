# CLI11 and nlohmann/json for a cross build: both are header-only, so the
# host's headers serve. They are copied into the build folder, since adding
# the host's include folder would put its system headers before the target's.
set(TARVEL_CROSS_INCLUDE_DIR ${CMAKE_BINARY_DIR}/cross-include)
foreach(entry "CLI11::CLI11|CLI/CLI.hpp|CLI" "nlohmann_json::nlohmann_json|nlohmann/json.hpp|nlohmann")
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 target)
  list(GET parts 1 header)
  list(GET parts 2 folder)
  find_path(host_dir_${folder} ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
  file(COPY ${host_dir_${folder}}/${folder} DESTINATION ${TARVEL_CROSS_INCLUDE_DIR})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${TARVEL_CROSS_INCLUDE_DIR})
endforeach()
