# Read by CPack once for each generator it runs (CPACK_PROJECT_CONFIG_FILE).
# The tarball alone gets the licence at the top of its folder, from the
# install part cmake/packaging.cmake keeps for it.
if(CPACK_GENERATOR STREQUAL "TGZ")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 d88cut_build_dir)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${d88cut_build_dir}" d88cut tarball_top /)
endif()
