# The manual pages: quorlan(1) for the program as a whole and one page per
# command, quorlan-info(1) and so on. help2man makes each from the command's
# own --help, so the two never disagree, and adds the text of
# packaging/man/PAGE.h2m that --help has no room for, with the exit statuses
# the commands share. The pages need the program to run, so native builds only.
if(CMAKE_CROSSCOMPILING)
  return()
endif()

find_program(QUORLAN_HELP2MAN help2man REQUIRED)
set(QUORLAN_MANUAL_PAGE_DIR ${PROJECT_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${QUORLAN_MANUAL_PAGE_DIR})

# The page PAGE.1.gz from `quorlan HELP_ARGUMENTS` and the given text files.
function(quorlan_manual_page page help_arguments)
  set(text ${PROJECT_SOURCE_DIR}/packaging/man)
  set(files ${text}/exit-status.h2m ${ARGN} ${text}/${page}.h2m)
  set(includes "")
  foreach(file IN LISTS files)
    list(APPEND includes --include=${file})
  endforeach()
  add_custom_command(OUTPUT ${QUORLAN_MANUAL_PAGE_DIR}/${page}.1.gz
                     COMMAND ${QUORLAN_HELP2MAN} --no-info --section=1 "--help-option=${help_arguments}" ${includes}
                             --output=${page}.1 $<TARGET_FILE:quorlan_cli>
                     COMMAND gzip -9nf ${page}.1
                     DEPENDS quorlan_cli ${files}
                     WORKING_DIRECTORY ${QUORLAN_MANUAL_PAGE_DIR}
                     COMMENT "Making the ${page} manual page"
                     VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QUORLAN_MANUAL_PAGES ${QUORLAN_MANUAL_PAGE_DIR}/${page}.1.gz)
endfunction()

# info ends at once when interrupted, as any program does; the other commands
# clean up first and exit with a status of their own.
set(QUORLAN_INTERRUPTED_TEXT ${PROJECT_SOURCE_DIR}/packaging/man/interrupted.h2m)
quorlan_manual_page(quorlan --help ${QUORLAN_INTERRUPTED_TEXT})
quorlan_manual_page(quorlan-info "info --help")
quorlan_manual_page(quorlan-extract "extract --help" ${QUORLAN_INTERRUPTED_TEXT})
quorlan_manual_page(quorlan-create "create --help" ${QUORLAN_INTERRUPTED_TEXT})
quorlan_manual_page(quorlan-optimise "optimise --help" ${QUORLAN_INTERRUPTED_TEXT})
quorlan_manual_page(quorlan-demo "demo --help" ${QUORLAN_INTERRUPTED_TEXT})

get_property(QUORLAN_MANUAL_PAGES GLOBAL PROPERTY QUORLAN_MANUAL_PAGES)
add_custom_target(quorlan_manual_pages ALL DEPENDS ${QUORLAN_MANUAL_PAGES})
install(FILES ${QUORLAN_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
