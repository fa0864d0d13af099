# CLI11 for a cross build: it is header-only, so the host's headers serve.
# They are copied into the build folder, since adding the host's include
# folder would put its system headers before the target's.
find_path(CLI11_HOST_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
set(CLI11_CROSS_INCLUDE_DIR ${CMAKE_BINARY_DIR}/cross-include)
file(COPY ${CLI11_HOST_INCLUDE_DIR}/CLI DESTINATION ${CLI11_CROSS_INCLUDE_DIR})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CLI11_CROSS_INCLUDE_DIR})
