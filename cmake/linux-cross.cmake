# Cross-compiles for Linux on another processor with Debian's cross compiler
# for QUORLAN_CROSS_TRIPLE, set by the file that includes this one. Programs
# built here run under qemu-user, which finds the target's C and C++
# libraries in /usr/<triple> (no binfmt registration needed).
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${QUORLAN_CROSS_TRIPLE})

set(CMAKE_C_COMPILER ${QUORLAN_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QUORLAN_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORLAN_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORLAN_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR})
if(QUORLAN_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORLAN_QEMU} -L /usr/${QUORLAN_CROSS_TRIPLE})
endif()
