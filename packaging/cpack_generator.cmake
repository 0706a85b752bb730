# Read by CPack before each package it makes.

if(NOT CPACK_ARGTRACE_PROGRAM)
  message(FATAL_ERROR "CPack packages a release program (the presets release and windows, or \
the target release_packages); this is a plain build, \
whose packages are the distribution's own to make (README.md, Build from source)")
endif()

# Time stamps in the archives: the builder's SOURCE_DATE_EPOCH, or the
# release's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ARGTRACE_SOURCE_DATE_EPOCH})
endif()

# Which of the install components (packaging/CMakeLists.txt) each Linux
# package holds: the tarball its own README in place of README.md, installed
# as one tree; the Debian package NEWS, and Debian's copyright and changelog
# files in place of README and LICENSE.
if(CPACK_GENERATOR STREQUAL "TGZ")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build)
  set(CPACK_INSTALL_CMAKE_PROJECTS)
  foreach(component IN ITEMS program license news notices tarball)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build} argtrace ${component} /)
  endforeach()
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # For the first of Debian's names, or the one `cpack -D
  # CPACK_ARGTRACE_DEBIAN=NAME` gives (packaging/make_packages.cmake).
  if(NOT CPACK_ARGTRACE_DEBIAN)
    list(GET CPACK_ARGTRACE_DEBIAN_ARCHITECTURES 0 CPACK_ARGTRACE_DEBIAN)
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CPACK_ARGTRACE_DEBIAN})
  set(CPACK_DEBIAN_FILE_NAME argtrace_${CPACK_PACKAGE_VERSION}_${CPACK_ARGTRACE_DEBIAN}.deb)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL program news notices debian)
endif()
