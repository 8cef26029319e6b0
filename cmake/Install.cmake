# What `cmake --install` puts in place: the two shared libraries, versioned,
# their headers under include/quorlan/ in the folders they include each other
# from, the command and its manual page, and what another project needs to
# find the libraries with CMake (find_package(Quorlan)) or pkg-config.
# Components group the files as the Debian packages do.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(quorlan colourreducer PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

set(QUORLAN_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quorlan)
set(QUORLAN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorlan)

install(TARGETS quorlan colourreducer EXPORT QuorlanTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT libraries
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${QUORLAN_INSTALL_INCLUDEDIR})
install(FILES api/Quorlan.h DESTINATION ${QUORLAN_INSTALL_INCLUDEDIR}/api COMPONENT development)
install(FILES host/HostInterfaces.h host/ColourReducer.h DESTINATION ${QUORLAN_INSTALL_INCLUDEDIR}/host
        COMPONENT development)

install(EXPORT QuorlanTargets NAMESPACE Quorlan:: DESTINATION ${QUORLAN_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(cmake/QuorlanConfig.cmake.in QuorlanConfig.cmake
                              INSTALL_DESTINATION ${QUORLAN_INSTALL_CMAKEDIR})
write_basic_package_version_file(QuorlanConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuorlanConfig.cmake ${PROJECT_BINARY_DIR}/QuorlanConfigVersion.cmake
        DESTINATION ${QUORLAN_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config names fixed paths, which the Windows zip has none of.
if(NOT WIN32)
  configure_file(cmake/quorlan.pc.in quorlan.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/quorlan.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endif()

if(TARGET quorlan_cli)
  install(TARGETS quorlan_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)
  include(cmake/ManualPages.cmake)
endif()
