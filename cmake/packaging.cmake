# What `cmake --install` lays out on Linux, and the packages CPack makes
# of the layout: a .tar.gz and a .deb from a Linux build, the ZIP from a
# Windows one. The version is project()'s, in the top-level
# CMakeLists.txt; everything here takes it from there.

# The version for what CMake does not build: web/build stamps it into the
# page, tools/dist names the files it writes with it. (The programs take
# it from cmake/programs.cmake.)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/version.txt CONTENT "@PROJECT_VERSION@\n" @ONLY)

# The files that spell the version where CMake does not run, checked
# against it.
if(D88CUT_TESTS)
  add_test(NAME version_in_manual_pages_and_npm
    COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/check-version.cmake)
endif()

# The single-file browser page, which web/build writes: the packages carry
# it beside the documents when it is named here.
set(D88CUT_PAGE "" CACHE FILEPATH
  "The single-file browser page (d88cut.html) for the packages to carry; empty for none")
if(D88CUT_PAGE AND NOT EXISTS "${D88CUT_PAGE}")
  message(FATAL_ERROR "D88CUT_PAGE names ${D88CUT_PAGE}, which does not exist")
endif()

# The Debian package's maintainer is whoever builds and answers for it:
# DEBFULLNAME and DEBEMAIL, as Debian's own tools take them, when set. The
# project itself has no mail address; the .invalid domain is reserved for
# an address that does not exist, which is what it then says.
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(d88cut_maintainer_default "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(d88cut_maintainer_default "The d88cut developers <maintainers@d88cut.invalid>")
endif()
set(D88CUT_MAINTAINER "${d88cut_maintainer_default}" CACHE STRING
  "The .deb's Maintainer field: the name and address of whoever answers for the package")

if(WIN32)
  # The ZIP's folder: the programs and documents, the licence among them
  # as LICENSE.txt, come from the Windows install rules.
  if(D88CUT_PAGE)
    install(FILES ${D88CUT_PAGE} DESTINATION . RENAME d88cut.html)
  endif()
elseif(NOT EMSCRIPTEN)
  install(TARGETS d88cut d88info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # A stripped install also drops the compiler's .comment notes, as
    # Debian's own stripping does.
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        foreach(program d88cut d88info)
          execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
      endif()")
  endif()
  install(FILES README.md README.ja.md debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The documents the README links to, where its links find them.
  install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")
  if(D88CUT_PAGE)
    install(FILES ${D88CUT_PAGE} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME d88cut.html)
  endif()
  # The tarball has the licence at the top of its folder as well. Only
  # CPack's TGZ installs this part (cmake/cpack-generators.cmake), so that
  # neither an install under a prefix nor the .deb puts a LICENSE there.
  install(FILES LICENSE DESTINATION . COMPONENT tarball_top EXCLUDE_FROM_ALL)

  # The manual pages, in English and in Japanese, and CHANGELOG.md in the
  # form of a Debian changelog, gzipped as Debian keeps them; -n leaves the
  # name and time out of the header, so one text always gives the same
  # bytes.
  find_program(D88CUT_GZIP gzip)
  if(NOT D88CUT_GZIP)
    message(STATUS "gzip not found: the manual pages and the changelog are installed uncompressed")
  endif()
  set(d88cut_documents)
  # d88cut_document(OUTPUT DESTINATION SOURCES COMMAND...): OUTPUT made from
  # SOURCES by COMMAND, gzipped where gzip is, installed into DESTINATION.
  function(d88cut_document output destination sources)
    set(gzip)
    set(installed ${output})
    if(D88CUT_GZIP)
      set(gzip COMMAND ${D88CUT_GZIP} -9nf ${output})
      set(installed ${output}.gz)
    endif()
    add_custom_command(OUTPUT ${installed} ${ARGN} ${gzip} DEPENDS ${sources} VERBATIM)
    install(FILES ${installed} DESTINATION ${destination})
    set(d88cut_documents ${d88cut_documents} ${installed} PARENT_SCOPE)
  endfunction()
  set(gzipped ${PROJECT_BINARY_DIR}/gzipped)
  foreach(page d88cut d88info)
    d88cut_document(${gzipped}/${page}.1 ${CMAKE_INSTALL_MANDIR}/man1 man/${page}.1
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/${page}.1 ${gzipped}/${page}.1)
    # The same in Japanese, where man finds it for a Japanese locale.
    d88cut_document(${gzipped}/ja/${page}.1 ${CMAKE_INSTALL_MANDIR}/ja/man1 man/ja/man1/${page}.1
      COMMAND ${CMAKE_COMMAND} -E make_directory ${gzipped}/ja
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/ja/man1/${page}.1
        ${gzipped}/ja/${page}.1)
  endforeach()
  d88cut_document(${gzipped}/changelog ${CMAKE_INSTALL_DOCDIR}
    "CHANGELOG.md;cmake/debian-changelog.cmake"
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
      -DPACKAGE=d88cut -DMAINTAINER=${D88CUT_MAINTAINER} -DOUTPUT=${gzipped}/changelog
      -P ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.cmake)
  add_custom_target(documents ALL DEPENDS ${d88cut_documents})
endif()

set(CPACK_PACKAGE_NAME d88cut)
set(CPACK_PACKAGE_VENDOR "The d88cut developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Identifies the disks of a D88 floppy-image set and cuts the files of disk 1")
# Debian shows the description as it is: lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [[
d88cut reads one D88 file (one or more floppy-disk images stored back to
back), says which disk of a four-disk set each image is, and for disk 1
cuts the program file PROG and the 35 music files MUS00 to MUS34 into the
current directory. A name is only ever replaced by a whole new file.

d88info shows what D88 files hold: each image's identification, its
tracks and records, a map of them, and the outcome of every cut, with the
reason when it is not whole, as text or as JSON.]])
set(CPACK_PACKAGE_CONTACT "${D88CUT_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME d88cut-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  # A cross build's toolchain file names its processor as Debian does
  # (arm64, armhf); a native build's tarball keeps the processor's name.
  if(NOT D88CUT_PACKAGE_ARCH)
    set(D88CUT_PACKAGE_ARCH ${CMAKE_SYSTEM_PROCESSOR})
  endif()
  set(CPACK_PACKAGE_FILE_NAME d88cut-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${D88CUT_PACKAGE_ARCH})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # The C and C++ libraries the programs were linked against: for a cross
  # build, cmake/cpack-generators.cmake asks the cross C library's folder.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(CMAKE_CROSSCOMPILING AND D88CUT_DEBIAN_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${D88CUT_DEBIAN_ARCH})
    set(CPACK_D88CUT_CROSS_LIBRARIES ${CMAKE_FIND_ROOT_PATH}/lib)
    set(CPACK_D88CUT_PROGRAMS ${PROJECT_BINARY_DIR}/d88cut ${PROJECT_BINARY_DIR}/d88info)
  endif()
endif()
include(CPack)
