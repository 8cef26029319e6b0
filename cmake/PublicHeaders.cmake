# The headers a host includes, gathered into one folder, include/quorlan/ in
# the build tree, as <quorlan/Quorlan.h>, <quorlan/HostInterfaces.h> and
# <quorlan/ColourReducer.h>. The build's own hosts (the command, the README's
# example) include them from there, and the install copies that folder, so a
# host puts only <prefix>/include on its include path and nothing named
# api/ or host/ can shadow a header of its own. Quorlan.h reaches the host
# interfaces from api/ in the sources and from beside itself here.
set(QUORLAN_PUBLIC_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(QUORLAN_PUBLIC_HEADERS Quorlan.h HostInterfaces.h ColourReducer.h)

configure_file(host/HostInterfaces.h ${QUORLAN_PUBLIC_INCLUDE_DIR}/quorlan/HostInterfaces.h COPYONLY)
configure_file(host/ColourReducer.h ${QUORLAN_PUBLIC_INCLUDE_DIR}/quorlan/ColourReducer.h COPYONLY)

set(source_include "#include \"../host/HostInterfaces.h\"")
file(READ api/Quorlan.h header)
string(FIND "${header}" "${source_include}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "api/Quorlan.h no longer includes the host interfaces as ${source_include}")
endif()
string(REPLACE "${source_include}" "#include \"HostInterfaces.h\"" header "${header}")
# Written through configure_file, which leaves an unchanged header untouched
# so that nothing including it is rebuilt.
file(WRITE ${PROJECT_BINARY_DIR}/Quorlan.h.installed "${header}")
configure_file(${PROJECT_BINARY_DIR}/Quorlan.h.installed ${QUORLAN_PUBLIC_INCLUDE_DIR}/quorlan/Quorlan.h COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/api/Quorlan.h)
unset(header)
unset(found)
unset(source_include)
