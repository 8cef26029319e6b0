# What `cmake --install` puts in place: the two shared libraries, versioned,
# their headers in include/quorlan/ (included as <quorlan/Quorlan.h>), the
# command and its manual page, and what another project needs to find the
# libraries with CMake (find_package(Quorlan)) or pkg-config. Every installed
# file finds the others by relative paths, so the tree works wherever it is
# installed or moved: `cmake --install build --prefix ANY` is enough.
# Components group the files as the Debian packages do.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(quorlan colourreducer PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

set(QUORLAN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorlan)

# The GIF library finds the colour reducer beside itself, and the command
# finds both from its own folder, on the search path of neither.
if(NOT WIN32)
  set_target_properties(quorlan PROPERTIES INSTALL_RPATH "$ORIGIN")
  if(TARGET quorlan_cli)
    file(RELATIVE_PATH QUORLAN_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(quorlan_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${QUORLAN_BIN_TO_LIB}")
  endif()
endif()

install(TARGETS quorlan colourreducer EXPORT QuorlanTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT libraries
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
list(TRANSFORM QUORLAN_PUBLIC_HEADERS PREPEND ${QUORLAN_PUBLIC_INCLUDE_DIR}/quorlan/ OUTPUT_VARIABLE public_headers)
install(FILES ${public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorlan COMPONENT development)

install(EXPORT QuorlanTargets NAMESPACE Quorlan:: DESTINATION ${QUORLAN_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(cmake/QuorlanConfig.cmake.in QuorlanConfig.cmake
                              INSTALL_DESTINATION ${QUORLAN_INSTALL_CMAKEDIR})
write_basic_package_version_file(QuorlanConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuorlanConfig.cmake ${PROJECT_BINARY_DIR}/QuorlanConfigVersion.cmake
        DESTINATION ${QUORLAN_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config is for Unix hosts; the Windows zip has CMake's package. The
# file names its prefix from its own folder, so it follows the tree.
if(NOT WIN32)
  file(RELATIVE_PATH QUORLAN_PKGCONFIG_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" QUORLAN_PKGCONFIG_TO_PREFIX "${QUORLAN_PKGCONFIG_TO_PREFIX}")
  configure_file(cmake/quorlan.pc.in quorlan.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/quorlan.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endif()

if(TARGET quorlan_cli)
  install(TARGETS quorlan_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)
  include(cmake/ManualPages.cmake)
endif()
