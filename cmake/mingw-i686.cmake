# Cross-compiles for 32-bit Windows with Debian's mingw-w64 toolchain. The
# posix thread model gives the C++ thread library (std::mutex and the like);
# libgcc, libstdc++ and winpthread are linked in statically, so the DLLs and
# programs need system DLLs only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(QUORLAN_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORLAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORLAN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORLAN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORLAN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic, so floating-point results round as they do on x86-64
# rather than in the x87's wider registers: the colour reducer then derives
# the same palettes on both targets.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

# Programs built here run under wine, quietly, in a prefix of the build's own.
find_program(QUORLAN_WINE wine)
set(QUORLAN_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix the cross-built programs run in")
if(QUORLAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${QUORLAN_WINEPREFIX} WINEDEBUG=-all ${QUORLAN_WINE})
endif()
