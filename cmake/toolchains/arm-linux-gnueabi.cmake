# 32-bit ARMv6 with VFP (Raspberry Pi 1, Zero and Zero W): Debian's armel compiler, whose ARMv5
# C library runs there, with our own code for the ARM1176's instructions. The floating point is
# softfp, the calling convention armel's libraries take. For static builds only
# (./brim package --portable --arch=armv6): an armel .deb would not install on the boards' own
# 32-bit OS, whose packages are armhf.
#
# The libraries (ncurses, libtelnet, zlib) are armel's archives unpacked in BRIM_SYSROOT, not
# installed through multiarch: their packages of each architecture must be of one version, and
# Debian's security updates no longer come for armel.
set(CMAKE_SYSTEM_PROCESSOR armv6l)
set(BRIM_TRIPLET arm-linux-gnueabi)
set(BRIM_DEBIAN_ARCH armel)
set(BRIM_QEMU_CPU arm)
set(BRIM_QEMU_OPTIONS -cpu arm1176)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

if(NOT BRIM_SYSROOT)
  message(FATAL_ERROR "an ARMv6 build needs -DBRIM_SYSROOT=, the folder of armel's libraries")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRIM_SYSROOT)
set(brim_armv6_flags "-march=armv6 -mfpu=vfp -mfloat-abi=softfp -marm")
string(APPEND brim_armv6_flags " -isystem ${BRIM_SYSROOT}/usr/include/${BRIM_TRIPLET}")
string(APPEND brim_armv6_flags " -isystem ${BRIM_SYSROOT}/usr/include")
set(CMAKE_C_FLAGS_INIT "${brim_armv6_flags}")
set(CMAKE_CXX_FLAGS_INIT "${brim_armv6_flags}")
set(CMAKE_FIND_ROOT_PATH ${BRIM_SYSROOT} /usr/${BRIM_TRIPLET} /usr)
set(ENV{PKG_CONFIG_LIBDIR}
    ${BRIM_SYSROOT}/usr/lib/${BRIM_TRIPLET}/pkgconfig:${BRIM_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${BRIM_SYSROOT})
