# Writes a text as Notepad shows it well: UTF-8 with a byte order mark
# (without one, older Notepads take it for the ANSI code page), every line
# ended by CR LF.
#   cmake -DIN=cmake/windows/README.txt -DOUT=README.txt -P notepad-text.cmake
# With GROFF, IN is a manual page, rendered as plain text first: each line
# left-aligned and no word hyphenated (a justified page's runs of spaces
# and words broken at line ends read badly where the text is searched or
# the window is narrower); -k reads the page's UTF-8; -P-cbou leaves out
# colour, bold, underline and overstriking.
#   cmake -DGROFF=groff -DIN=man/d88cut.1 -DOUT=d88cut.txt -P notepad-text.cmake
# With JAPANESE=ON too, IN is a Japanese page:
#   cmake -DGROFF=groff -DJAPANESE=ON -DIN=man/ja/man1/d88cut.1 -DOUT=d88cut-ja.txt -P notepad-text.cmake
if(DEFINED GROFF)
  # .ad l before the page aligns left with groff 1.22, which has no AD
  # string; -dAD=l does it with later ones, whose .TH sets the adjustment
  # from AD. -rHY=0: no hyphenation, in both. .ss 12 0: one space after a
  # sentence, like every other space of the text. -rD88CUT_WINDOWS=1: the
  # page's Windows wording where it has one, for the Windows programs'
  # users (no iconv there).
  file(READ "${IN}" page)
  set(source "${OUT}.roff")
  file(WRITE "${source}" ".ad l\n.ss 12 0\n${page}")
  set(options)
  if(JAPANESE)
    # groff 1.22 cannot break a run of Japanese with no space in it ("can't
    # break line"): such a line runs on, and Notepad wraps it.
    set(options -Wbreak)
  endif()
  execute_process(
    COMMAND "${GROFF}" -k -man -Tutf8 -P-cbou -rHY=0 -dAD=l -rD88CUT_WINDOWS=1 ${options} "${source}"
    OUTPUT_VARIABLE text
    ERROR_VARIABLE warnings
    RESULT_VARIABLE status)
  file(REMOVE "${source}")
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff failed on ${IN} (${status}): ${warnings}")
  endif()
else()
  file(READ "${IN}" text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${OUT}" "${byte_order_mark}${text}")
