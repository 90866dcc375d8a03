# Shared by the toolchain files beside it: a cross build with Debian's cross compiler for the
# GNU triplet BRIM_TRIPLET and the Debian architecture BRIM_DEBIAN_ARCH, against the libraries
# that multiarch puts in /usr/lib/<triplet> (apt-get install libncurses-dev:<arch> ...).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${BRIM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BRIM_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${BRIM_TRIPLET})

# Headers and libraries of the target only; the build's own tools (pkg-config, gzip) are the
# host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH /usr/${BRIM_TRIPLET} /usr)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${BRIM_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

# Test programs run through qemu-user where the kernel has no binfmt entry for them; with one,
# they run directly.
find_program(BRIM_QEMU qemu-${BRIM_QEMU_CPU}-static qemu-${BRIM_QEMU_CPU})
if(BRIM_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRIM_QEMU} ${BRIM_QEMU_OPTIONS})
endif()
