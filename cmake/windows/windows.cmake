# The Windows build: each program's resources, and what the ZIP's one
# folder holds besides the programs, for people who unpack it anywhere and
# read it in Notepad.
#
# Resources (program.rc.in): the manifest (program.manifest.in: paths of
# 260 characters and more without \\?\, Windows 10 and 11 as the systems
# it was made for, no elevation), the version (Properties, Details) and
# the icon (PROGRAM.ico, one for each, drawn by make-icon.py).
enable_language(RC)
set(d88cut_windows_dir ${CMAKE_CURRENT_LIST_DIR})
set(d88cut_windows_out ${PROJECT_BINARY_DIR}/generated/windows)

# VERSIONINFO wants four numbers; project() may give fewer.
foreach(part MAJOR MINOR PATCH TWEAK)
  set(D88CUT_VERSION_${part} "${PROJECT_VERSION_${part}}")
  if(D88CUT_VERSION_${part} STREQUAL "")
    set(D88CUT_VERSION_${part} 0)
  endif()
endforeach()

# Who the programs are from, as the licence says: its copyright line
# (LegalCopyright) and the holder it names after the year (CompanyName).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE D88CUT_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\([cC]\\) [0-9]+(-[0-9]+)? " "" D88CUT_COMPANY "${D88CUT_COPYRIGHT}")
if(D88CUT_COPYRIGHT STREQUAL "" OR D88CUT_COMPANY STREQUAL D88CUT_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER' for the version resource")
endif()

set(d88cut_description_d88cut "Cuts the program and music files out of D88 floppy-disk images")
set(d88cut_description_d88info "Shows what D88 floppy-disk image files hold")
foreach(program d88cut d88info)
  set(D88CUT_PROGRAM ${program})
  set(D88CUT_DESCRIPTION "${d88cut_description_${program}}")
  set(D88CUT_ICON ${d88cut_windows_dir}/${program}.ico)
  set(D88CUT_MANIFEST ${d88cut_windows_out}/${program}.manifest)
  configure_file(${d88cut_windows_dir}/program.manifest.in ${D88CUT_MANIFEST} @ONLY)
  configure_file(${d88cut_windows_dir}/program.rc.in ${d88cut_windows_out}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${d88cut_windows_out}/${program}.rc)
  # windres reads these itself; the build does not see them otherwise.
  set_source_files_properties(${d88cut_windows_out}/${program}.rc TARGET_DIRECTORY ${program}
    PROPERTIES OBJECT_DEPENDS "${D88CUT_MANIFEST};${D88CUT_ICON}")
endforeach()

# The ZIP: both programs, README.txt, the licence and the manual pages as
# text, side by side in one folder, each text UTF-8 with a byte order mark
# and CR LF.
install(TARGETS d88cut d88info RUNTIME DESTINATION .)
set(d88cut_notepad_script ${d88cut_windows_dir}/notepad-text.cmake)
# README.txt names the ZIP's folder, which carries the version.
configure_file(${d88cut_windows_dir}/README.txt ${d88cut_windows_out}/README.in.txt @ONLY)
set(d88cut_windows_documents ${d88cut_windows_out}/README.txt)
add_custom_command(
  OUTPUT ${d88cut_windows_out}/README.txt
  COMMAND ${CMAKE_COMMAND} -DIN=${d88cut_windows_out}/README.in.txt
    -DOUT=${d88cut_windows_out}/README.txt -P ${d88cut_notepad_script}
  DEPENDS ${d88cut_windows_out}/README.in.txt ${d88cut_notepad_script}
  VERBATIM)
add_custom_command(
  OUTPUT ${d88cut_windows_out}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/LICENSE
    -DOUT=${d88cut_windows_out}/LICENSE.txt -P ${d88cut_notepad_script}
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${d88cut_notepad_script}
  VERBATIM)
list(APPEND d88cut_windows_documents ${d88cut_windows_out}/LICENSE.txt)
find_program(D88CUT_GROFF groff)
if(D88CUT_GROFF)
  foreach(page d88cut d88info)
    add_custom_command(
      OUTPUT ${d88cut_windows_out}/${page}.txt
      COMMAND ${CMAKE_COMMAND} -DGROFF=${D88CUT_GROFF} -DIN=${PROJECT_SOURCE_DIR}/man/${page}.1
        -DOUT=${d88cut_windows_out}/${page}.txt -P ${d88cut_notepad_script}
      DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1 ${d88cut_notepad_script}
      VERBATIM)
    list(APPEND d88cut_windows_documents ${d88cut_windows_out}/${page}.txt)
  endforeach()
else()
  message(STATUS "groff not found: the manual pages are left out of the install and the ZIP")
endif()
add_custom_target(windows_documents ALL DEPENDS ${d88cut_windows_documents})
install(FILES ${d88cut_windows_documents} DESTINATION .)
