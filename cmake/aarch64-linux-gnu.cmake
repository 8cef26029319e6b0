# 64-bit ARM Linux, little-endian.
set(QUORLAN_CROSS_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
