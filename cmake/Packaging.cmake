# Packages made with CPack from the install rules: on Linux, Debian packages
# of the runtime libraries (libquorlan0), the development files
# (libquorlan-dev) and the command (quorlan); for Windows, one zip of the
# DLLs, the import libraries, quorlan.def and the headers, with a README on
# building against them and the licence and copyright files.
set(CPACK_PACKAGE_NAME quorlan)
set(CPACK_PACKAGE_VENDOR "Quorlan developers")
set(CPACK_PACKAGE_CONTACT "Quorlan developers <dev@quorlan.invalid>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  install(FILES api/quorlan.def DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(FILES packaging/README-windows.txt DESTINATION . RENAME README.txt COMPONENT development)
  # Named as Windows opens them, by their extension.
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT libraries)
  install(FILES packaging/copyright DESTINATION . RENAME COPYRIGHT.txt COMPONENT libraries)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Where the dependency scan finds our own libraries; the packages depend
  # on each other through their components instead.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/reducer)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

  set(CPACK_DEBIAN_LIBRARIES_PACKAGE_NAME libquorlan${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_LIBRARIES_PACKAGE_SECTION libs)
  # The ldconfig trigger Debian asks of a package with shared libraries, in
  # place of the ldconfig calls CPack would add.
  set(CPACK_DEBIAN_LIBRARIES_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DropLdconfigCalls.cmake)
  set(CPACK_COMPONENT_LIBRARIES_DESCRIPTION "GIF89a reading and writing library for host imaging programs
Quorlan reads and writes animated GIF files through eleven C functions and
the host's own picture objects, with a separate colour reducer for
true-colour pictures. This package holds the shared libraries.")

  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquorlan-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS libraries)
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "GIF89a reading and writing library (development files)
Quorlan reads and writes animated GIF files through eleven C functions and
the host's own picture objects. This package holds the headers, the CMake
package (find_package(Quorlan)) and the pkg-config file.")

  set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME quorlan)
  set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION graphics)
  set(CPACK_COMPONENT_COMMAND_DEPENDS libraries)
  set(CPACK_COMPONENT_COMMAND_DESCRIPTION "Command-line tool to examine, extract and create animated GIF files
quorlan shows a GIF's screen, looping count and frames, extracts its
frames as PNG files and builds animated GIFs from PNG and JPEG frames
or from a video, through the Quorlan library.")

  # Debian wants a copyright file and a compressed changelog with every package.
  configure_file(packaging/changelog.in changelog @ONLY)
  execute_process(COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/changelog)
  set(components libraries development)
  if(TARGET quorlan_cli)
    list(APPEND components command)
  endif()
  foreach(component IN LISTS components)
    string(TOUPPER ${component} upper)
    install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
  endforeach()
  # The command's guide goes with it, compressed as Debian wants of a document
  # this long.
  if(TARGET quorlan_cli)
    add_custom_command(OUTPUT README.md.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md README.md
                       COMMAND gzip -9nf README.md
                       DEPENDS ${PROJECT_SOURCE_DIR}/README.md
                       COMMENT "Compressing README.md"
                       VERBATIM)
    add_custom_target(quorlan_readme ALL DEPENDS ${PROJECT_BINARY_DIR}/README.md.gz)
    install(FILES ${PROJECT_BINARY_DIR}/README.md.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorlan
            COMPONENT command)
  endif()
endif()

include(CPack)
