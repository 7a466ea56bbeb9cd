# What the programs carry besides their code: the version they report,
# project()'s, as a header (d88cut_version.h, from the target d88version);
# and on Windows their resources and the one folder the ZIP holds.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
  ${PROJECT_BINARY_DIR}/generated/version/d88cut_version.h @ONLY)
add_library(d88version INTERFACE)
target_include_directories(d88version INTERFACE ${PROJECT_BINARY_DIR}/generated/version)
target_link_libraries(d88cutlib PUBLIC d88version)
target_link_libraries(d88infolib PUBLIC d88version)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows/windows.cmake)
endif()
