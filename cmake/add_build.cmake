# argtrace_add_build(NAME TOOLCHAIN [EXCLUDE_FROM_ALL]): builds this project's
# release program again with cmake/TOOLCHAIN.cmake into
# ${CMAKE_BINARY_DIR}/NAME, as the external project argtrace_NAME; the tests,
# the packages and the benchmark use it, so a build that has several asks
# more than once and gets one (made as the first asked).
include(ExternalProject)

# Whether this machine has what cmake/linux-arm64.cmake builds with.
find_program(AARCH64_CXX aarch64-linux-gnu-g++)
set(argtrace_arm64_tools OFF)
if(AARCH64_CXX AND EXISTS /usr/lib/aarch64-linux-musl/musl-gcc.specs)
  set(argtrace_arm64_tools ON)
endif()

function(argtrace_add_build name toolchain)
  if(TARGET argtrace_${name})
    return()
  endif()
  set(exclude OFF)
  if("EXCLUDE_FROM_ALL" IN_LIST ARGN)
    set(exclude ON)
  endif()
  ExternalProject_Add(argtrace_${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${toolchain}.cmake
               -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
               -DARGTRACE_CI=${ARGTRACE_CI}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    EXCLUDE_FROM_ALL ${exclude})
endfunction()
