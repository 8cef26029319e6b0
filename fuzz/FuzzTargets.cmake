# The fuzz targets, each from its own sources and the test support it shares
# with the tests (tests/support), built two ways:
# fuzz/CMakeLists.txt links them with libFuzzer, and tests/hardening links
# them with fuzz/CorpusRunner.cpp into plain programs that CTest runs over
# the regression files and the GIF corpus. Both link the library's objects
# with the real colour reducer and the counting file double, so a target can
# check that every file it made the library open was closed again.
include(${CMAKE_CURRENT_LIST_DIR}/../tests/support/SharedSources.cmake)
set(QUORLAN_FUZZ_TARGETS read lzw)
set(QUORLAN_FUZZ_SOURCES_read ReadTarget.cpp)
set(QUORLAN_FUZZ_SUPPORT_read ${QUORLAN_CHECKED_READING_SOURCES} ${QUORLAN_SCRATCH_FILE_SOURCES})
set(QUORLAN_FUZZ_SOURCES_lzw LzwTarget.cpp)
set(QUORLAN_FUZZ_SUPPORT_lzw ${QUORLAN_SCRATCH_FILE_SOURCES})
# The write target reads what it writes back with giflib, which has no build
# for the cross targets.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GIF REQUIRED)
  list(APPEND QUORLAN_FUZZ_TARGETS write)
  set(QUORLAN_FUZZ_SOURCES_write WriteTarget.cpp)
  set(QUORLAN_FUZZ_SUPPORT_write ${QUORLAN_CHECKED_READING_SOURCES} ${QUORLAN_SCRATCH_FILE_SOURCES}
      ${QUORLAN_GIFLIB_READ_BACK_SOURCES} ${QUORLAN_PICTURE_ROWS_SOURCES})
  set(QUORLAN_FUZZ_LIBRARIES_write GIF::GIF)
endif()

if(NOT TARGET quorlan_file_double)
  add_library(quorlan_file_double STATIC ${PROJECT_SOURCE_DIR}/tests/doubles/FaultyFileCalls.cpp)
  target_include_directories(quorlan_file_double PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(quorlan_file_double PUBLIC quorlan_buffered_file)
endif()

# An executable of fuzz target `name` with the extra sources given.
function(quorlan_fuzz_executable executable name)
  list(TRANSFORM QUORLAN_FUZZ_SOURCES_${name} PREPEND ${PROJECT_SOURCE_DIR}/fuzz/ OUTPUT_VARIABLE sources)
  add_executable(${executable} ${sources} ${QUORLAN_FUZZ_SUPPORT_${name}} ${ARGN} $<TARGET_OBJECTS:quorlan_core>)
  target_include_directories(${executable} PRIVATE ${PROJECT_SOURCE_DIR})
  # It holds the exports itself rather than importing them from the DLL.
  target_compile_definitions(${executable} PRIVATE QUORLAN_BUILDING_LIBRARY)
  target_link_libraries(${executable} PRIVATE quorlan_file_double colourreducer ${QUORLAN_FUZZ_LIBRARIES_${name}})
endfunction()
