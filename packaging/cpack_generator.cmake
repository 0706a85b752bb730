# Read by CPack before each package it makes.

# Time stamps in the archives: the builder's SOURCE_DATE_EPOCH, or the
# release's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ARGTRACE_SOURCE_DATE_EPOCH})
endif()

# What each Linux package holds, in one package each (components: see
# packaging/CMakeLists.txt). The Debian package holds Debian's copyright
# and changelog files in place of README and LICENSE.
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL program license tarball)
elseif(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL program debian)
endif()
