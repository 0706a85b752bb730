# argtrace_add_build(NAME TOOLCHAIN): builds this project's release program
# again with cmake/TOOLCHAIN.cmake into ${CMAKE_BINARY_DIR}/NAME, as the
# external project argtrace_NAME; the tests and the packages use it, so a
# build that has both asks twice and gets one.
include(ExternalProject)
function(argtrace_add_build name toolchain)
  if(TARGET argtrace_${name})
    return()
  endif()
  ExternalProject_Add(argtrace_${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${toolchain}.cmake
               -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
               -DARGTRACE_CI=${ARGTRACE_CI}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endfunction()
