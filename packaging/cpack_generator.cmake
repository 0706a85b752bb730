# Read by CPack before each package it makes.

# Time stamps in the archives: the builder's SOURCE_DATE_EPOCH, or ours.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ARGTRACE_SOURCE_DATE_EPOCH})
endif()

# The Debian package holds Debian's copyright and changelog files in place
# of README and LICENSE.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL program debian)
endif()
