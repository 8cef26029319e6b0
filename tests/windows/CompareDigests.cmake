# Runs the native DigestHost on the native shared library and the Windows one
# on quorlan.dll under wine, over the same corpus, and fails unless the two
# print the same bytes.
#
#   cmake -DWINE=... -DWINEPREFIX=... -DWINDOWS_HOST=... -DNATIVE_HOST=...
#         -DNATIVE_LIBRARY=... -DCORPUS=... -DWORK=... -P CompareDigests.cmake
cmake_minimum_required(VERSION 3.16)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${NATIVE_HOST} ${NATIVE_LIBRARY} ${CORPUS} ${WORK}/native-files
                OUTPUT_FILE ${WORK}/native.txt RESULT_VARIABLE native_result)
# The Windows host finds quorlan.dll beside itself, as a real host would.
get_filename_component(windows_folder ${WINDOWS_HOST} DIRECTORY)
execute_process(COMMAND env WINEPREFIX=${WINEPREFIX} WINEDEBUG=-all ${WINE} ${WINDOWS_HOST} quorlan.dll
                        Z:${CORPUS} Z:${WORK}/windows-files
                WORKING_DIRECTORY ${windows_folder}
                OUTPUT_FILE ${WORK}/windows.txt RESULT_VARIABLE windows_result)
if(NOT native_result EQUAL 0 OR NOT windows_result EQUAL 0)
  message(FATAL_ERROR "DigestHost failed: native ${native_result}, Windows ${windows_result}")
endif()

file(STRINGS ${WORK}/native.txt native_lines)
list(LENGTH native_lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "The native DigestHost printed nothing")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/native.txt ${WORK}/windows.txt
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  execute_process(COMMAND diff ${WORK}/native.txt ${WORK}/windows.txt OUTPUT_VARIABLE difference)
  string(SUBSTRING "${difference}" 0 4000 difference)
  message(FATAL_ERROR "The Windows build prints other digests than the native one:\n${difference}")
endif()
message(STATUS "${count} digests agree")
