# The memcheck stage: each native test program whole, and each fuzz target
# over its regression inputs and the corpus, under Valgrind's memcheck, which
# reports a read of memory nothing wrote. They are CTest tests of a directory
# of their own, <build>/memcheck, so that the usual CTest run keeps its one
# test per GoogleTest case and memcheck starts once per program, not once per
# case:
#   ctest --test-dir build/native/memcheck -T memcheck
# (scripts/test-memcheck.sh). --error-exitcode makes any report fail its
# test: CTest itself only counts the reports. The programs that replace
# operator new keep their own, and memcheck sees their memory through malloc.
find_program(MEMORYCHECK_COMMAND valgrind)
set(MEMORYCHECK_COMMAND_OPTIONS
    "--quiet --error-exitcode=99 --soname-synonyms=somalloc=nouserintercepts --track-origins=yes")
# Only the settings CTest reads: no dashboard targets.
set_property(GLOBAL PROPERTY CTEST_TARGETS_ADDED 1)
include(CTest)

# The executables defined in dir and the directories below it.
function(quorlan_executables_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    quorlan_executables_below(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Writes <build>/memcheck: a test per test program under dir (every
# executable named *_tests but the damaged-file sweep, which under memcheck
# takes many times the rest and whose findings go into the fuzz regression
# inputs run here), and a test per fuzz runner over its regression inputs and
# the corpus; each runs in the build folder, as the usual tests do.
function(quorlan_memcheck_tests dir)
  quorlan_executables_below(${dir} executables)
  set(tests "")
  foreach(target IN LISTS executables)
    if(target MATCHES "_tests$" AND NOT target STREQUAL "damaged_file_tests")
      string(APPEND tests "add_test(${target} \"$<TARGET_FILE:${target}>\")\n")
    elseif(target MATCHES "^fuzz_(.+)_runner$")
      set(inputs "${PROJECT_SOURCE_DIR}/fuzz/regressions/${CMAKE_MATCH_1}")
      string(APPEND tests
             "add_test(${target} \"$<TARGET_FILE:${target}>\" \"${inputs}\" \"${QUORLAN_CORPUS_DIR}\")\n")
    else()
      continue()
    endif()
    string(APPEND tests "set_tests_properties(${target} PROPERTIES WORKING_DIRECTORY \"${PROJECT_BINARY_DIR}\")\n")
  endforeach()
  set(memcheck ${PROJECT_BINARY_DIR}/memcheck)
  file(GENERATE OUTPUT ${memcheck}/CTestTestfile.cmake CONTENT "${tests}")
  # CTest runs the tests of the folder its configuration names.
  file(READ ${PROJECT_BINARY_DIR}/DartConfiguration.tcl configuration)
  string(REGEX REPLACE "\nBuildDirectory: [^\n]*" "\nBuildDirectory: ${memcheck}" configuration "${configuration}")
  file(WRITE ${memcheck}/DartConfiguration.tcl "${configuration}")
endfunction()
