# 64-bit IBM Z Linux, big-endian.
set(QUORLAN_CROSS_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
