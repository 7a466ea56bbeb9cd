# Renders a manual page as plain UTF-8 text, for systems without man:
#   cmake -DGROFF=groff -DPAGE=man/d88cut.1 -DTEXT=d88cut.txt -P man-to-text.cmake
# -k reads the page's UTF-8; -P-cbou leaves out colour, bold, underline and
# overstriking, so the text reads the same in any viewer.
execute_process(
  COMMAND "${GROFF}" -k -man -Tutf8 -P-cbou "${PAGE}"
  OUTPUT_FILE "${TEXT}"
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  file(REMOVE "${TEXT}")
  message(FATAL_ERROR "groff failed on ${PAGE} (${status}): ${warnings}")
endif()
