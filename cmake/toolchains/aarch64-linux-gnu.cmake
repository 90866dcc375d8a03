# 64-bit ARM (Debian arm64: Raspberry Pi OS 64-bit, most ARM servers).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BRIM_TRIPLET aarch64-linux-gnu)
set(BRIM_DEBIAN_ARCH arm64)
set(BRIM_QEMU_CPU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
