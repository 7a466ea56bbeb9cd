# Writes CHANGELOG.md in the form of a Debian changelog, which is what a
# native package's /usr/share/doc/PACKAGE/changelog.gz is read as:
#   cmake -DCHANGELOG=CHANGELOG.md -DPACKAGE=d88cut -DMAINTAINER="Name <addr>"
#         -DOUTPUT=changelog -P debian-changelog.cmake
# Each "## VERSION (YYYY-MM-DD)" section becomes one entry and each "- "
# item one "  * " change, rewrapped to 80 columns, without the Markdown
# backticks.

# The day of the week of a date, as Debian's dates name it.
function(day_of_week year month day result)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${result} ${name} PARENT_SCOPE)
endfunction()

# TEXT wrapped into lines of at most 80 columns, the first after FIRST, the
# others after REST.
function(wrap text first rest result)
  # A semicolon would split a word in two as a CMake list; it is carried
  # through the wrapping as a control character.
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REGEX MATCHALL "[^ ]+" words "${text}")
  set(out "")
  set(line "${first}")
  set(line_has_word FALSE)
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" width)
    if(line_has_word AND width GREATER 80)
      string(APPEND out "${line}\n")
      set(line "${rest}${word}")
    elseif(line_has_word)
      string(APPEND line " ${word}")
    else()
      string(APPEND line "${word}")
    endif()
    set(line_has_word TRUE)
  endforeach()
  string(APPEND out "${line}\n")
  string(REPLACE "${semicolon}" ";" out "${out}")
  set(${result} "${out}" PARENT_SCOPE)
endfunction()

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(debian "")
set(item "")
set(trailer "")

# Ends the item being gathered, if any.
macro(end_item)
  if(NOT item STREQUAL "")
    string(REPLACE "`" "" item "${item}")
    wrap("${item}" "  * " "    " wrapped)
    string(APPEND debian "${wrapped}")
    set(item "")
  endif()
endmacro()

# Ends the entry being written, if any, with its signature.
macro(end_entry)
  end_item()
  if(NOT trailer STREQUAL "")
    string(APPEND debian "\n${trailer}\n\n")
    set(trailer "")
  endif()
endmacro()

file(STRINGS "${CHANGELOG}" lines ENCODING UTF-8)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    end_entry()
    set(version "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_2}")
    math(EXPR month "${CMAKE_MATCH_3}")
    math(EXPR day "${CMAKE_MATCH_4}")
    day_of_week(${year} ${month} ${day} weekday)
    math(EXPR index "${month} - 1")
    list(GET months ${index} month_name)
    string(APPEND debian "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer " -- ${MAINTAINER}  ${weekday}, ${CMAKE_MATCH_4} ${month_name} ${year} 00:00:00 +0000")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${CHANGELOG}: a version heading without its date (## VERSION (YYYY-MM-DD)): ${line}")
  elseif(trailer STREQUAL "")
    # The title and the words before the first version.
  elseif(line MATCHES "^- (.*)$")
    end_item()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  +(.*)$")
    string(APPEND item " ${CMAKE_MATCH_1}")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}: neither a heading nor an item: ${line}")
  endif()
endforeach()
end_entry()

if(debian STREQUAL "")
  message(FATAL_ERROR "${CHANGELOG}: no version heading (## VERSION (YYYY-MM-DD))")
endif()
string(REGEX REPLACE "\n+$" "\n" debian "${debian}")
file(WRITE "${OUTPUT}" "${debian}")
