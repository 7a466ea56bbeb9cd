# Read by CPack once for each generator it runs (CPACK_PROJECT_CONFIG_FILE).
# The tarball alone gets the licence at the top of its folder, from the
# install part cmake/packaging.cmake keeps for it.
if(CPACK_GENERATOR STREQUAL "TGZ")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 d88cut_build_dir)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${d88cut_build_dir}" d88cut tarball_top /)
endif()

# A cross build's .deb: dpkg-shlibdeps finds the libraries in the cross C
# library's folder, whose packages carry the names of this machine's
# cross packages (libc6:arm64, libgcc-s1-arm64-cross); on the target's
# own system they are libc6, libgcc-s1 and libstdc++6.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_D88CUT_CROSS_LIBRARIES)
  set(d88cut_arch ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
  set(d88cut_work ${CMAKE_CURRENT_BINARY_DIR}/_CPack_Packages/shlibdeps)
  file(WRITE ${d88cut_work}/debian/control "Source: d88cut\n\nPackage: d88cut\nArchitecture: any\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${d88cut_arch}
      dpkg-shlibdeps -O -l${CPACK_D88CUT_CROSS_LIBRARIES} ${CPACK_D88CUT_PROGRAMS}
    WORKING_DIRECTORY ${d88cut_work}
    OUTPUT_VARIABLE d88cut_depends OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE d88cut_errors RESULT_VARIABLE d88cut_status)
  if(NOT d88cut_status EQUAL 0 OR NOT d88cut_depends MATCHES "^shlibs:Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for ${d88cut_arch}: ${d88cut_errors}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" d88cut_depends "${d88cut_depends}")
  string(REPLACE ":${d88cut_arch}" "" d88cut_depends "${d88cut_depends}")
  string(REPLACE "-${d88cut_arch}-cross" "" d88cut_depends "${d88cut_depends}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${d88cut_depends}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
