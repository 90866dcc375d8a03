# -DBRIM_STATIC=ON: programs with every library linked in, glibc's too, that run on any Linux of
# their processor without the libraries a .deb would name (./brim package --portable). Included
# before the libraries are looked for, so that each is found as its archive (.a).
#
# Static PIE where the toolchain has it: the door parses what strangers send, and its addresses
# stay random as a dynamic build's are.

set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
check_cxx_source_compiles("int main() { return 0; }" BRIM_HAS_STATIC_PIE)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(BRIM_HAS_STATIC_PIE)
  add_link_options(-static-pie)
else()
  add_link_options(-static)
endif()
# Name look-ups through NSS would load the host's shared libraries at run time; the programs
# take numeric addresses instead (see platform/caller_line/accept_caller.cpp).
add_compile_definitions(BRIM_STATIC=1)

# libtelnet's archive calls zlib for MCCP; its pkg-config file names only the shared library's
# own dependencies.
find_library(BRIM_ZLIB z REQUIRED)  # added to libtelnet below
