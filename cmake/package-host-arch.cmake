# Read by cpack before it packages a cross build: dpkg-shlibdeps, which it runs, takes the
# architecture the programs are for from DEB_HOST_ARCH.
if(CPACK_BRIM_HOST_ARCH)
  set(ENV{DEB_HOST_ARCH} ${CPACK_BRIM_HOST_ARCH})
endif()
