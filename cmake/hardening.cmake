# Release builds for Linux get the hardening Debian builds its own
# packages with (dpkg-buildflags with hardening=+all): fortified C library
# calls, the stack protector and stack-clash protection, control-flow
# protection, full RELRO with immediate binding, and a position-independent
# executable. MinGW and Emscripten builds are left as they are: neither
# makes ELF programs, and their runtimes have none of this.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(d88cut_hardening_flags -fstack-protector-strong)
set(d88cut_optional_flags -fstack-clash-protection)
# Control-flow protection is each processor's own (clang only warns of the
# other's flag, which -Werror makes an error); a compiler without it goes
# without.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
  list(APPEND d88cut_optional_flags -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  list(APPEND d88cut_optional_flags -mbranch-protection=standard)
endif()
foreach(flag IN LISTS d88cut_optional_flags)
  string(MAKE_C_IDENTIFIER "d88cut_has${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    list(APPEND d88cut_hardening_flags ${flag})
  endif()
endforeach()

# A compiler that fortifies by default (at another level) is told the one
# level first, so that no redefinition warning fails a -Werror build.
add_compile_options(
  "$<$<CONFIG:Release>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;${d88cut_hardening_flags}>")
add_link_options("$<$<CONFIG:Release>:LINKER:-z,relro,-z,now>")
