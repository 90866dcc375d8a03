# 32-bit ARM with hardware floating point (Debian armhf: Raspberry Pi OS 32-bit).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(BRIM_TRIPLET arm-linux-gnueabihf)
set(BRIM_DEBIAN_ARCH armhf)
set(BRIM_QEMU_CPU arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
