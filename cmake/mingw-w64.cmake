# Cross-compiling for Windows with Debian's MinGW-w64 compilers; included by
# the toolchain files after they set MINGW_TRIPLE.
set(CMAKE_SYSTEM_NAME Windows)
find_program(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++)
if(NOT CMAKE_CXX_COMPILER)
  string(REGEX REPLACE "-.*" "" arch ${MINGW_TRIPLE})
  string(REPLACE _ - arch ${arch})
  message(FATAL_ERROR "${MINGW_TRIPLE}-g++ not found (apt-get install g++-mingw-w64-${arch})")
endif()
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
