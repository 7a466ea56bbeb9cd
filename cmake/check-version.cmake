# The version is kept once, in project(); the files that must also spell
# it, because they are read where CMake does not run (man, npm), are
# checked against it here:
#   cmake -DVERSION=1.1.0 -DSOURCE_DIR=. -P check-version.cmake
# Each row: a file, what a line of it says around the version, and which
# of its matching lines (the first, or every one).
set(rows
  "man/d88cut.1|^\\.TH D88CUT 1 \"[^\"]*\" \"d88cut (.*)\" |first"
  "man/d88info.1|^\\.TH D88INFO 1 \"[^\"]*\" \"d88cut (.*)\" |first"
  "man/ja/man1/d88cut.1|^\\.TH D88CUT 1 \"[^\"]*\" \"d88cut (.*)\" |first"
  "man/ja/man1/d88info.1|^\\.TH D88INFO 1 \"[^\"]*\" \"d88cut (.*)\" |first"
  "web/package.json|^  \"version\": \"(.*)\",$|every"
  # The lockfile's own entry twice: at its top and as the root package.
  "web/package-lock.json|^  \"version\": \"(.*)\",$|every"
  "web/package-lock.json|^      \"version\": \"(.*)\",$|first")

set(faults "")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 file)
  list(GET fields 1 pattern)
  list(GET fields 2 which)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "${pattern}")
  if(which STREQUAL "first" AND lines)
    list(GET lines 0 lines)
  endif()
  if(NOT lines)
    string(APPEND faults "  ${file}: no line of the form ${pattern}\n")
  endif()
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${pattern}" found "${line}")
    if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
      string(APPEND faults "  ${file}: ${CMAKE_MATCH_1} (${line})\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "The project's version is ${VERSION}; these files say otherwise:\n${faults}")
endif()
message(STATUS "every file spells the version ${VERSION}")
