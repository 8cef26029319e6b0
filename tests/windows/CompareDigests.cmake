# Runs the native DigestHost on the native shared library and the Windows one
# on quorlan.dll under wine, or a Linux cross build's on its shared library
# under its emulator (qemu-user), over the same corpus, and fails unless the
# two print the same bytes.
#
#   cmake -DWINE=... -DWINEPREFIX=... -DWINDOWS_HOST=... -DNATIVE_HOST=...
#         -DNATIVE_LIBRARY=... -DCORPUS=... -DWORK=... -P CompareDigests.cmake
#   cmake -DEMULATOR="qemu-aarch64 -L /usr/aarch64-linux-gnu" -DCROSS_HOST=...
#         -DCROSS_LIBRARY=... -DNATIVE_HOST=... ... -P CompareDigests.cmake
cmake_minimum_required(VERSION 3.16)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${NATIVE_HOST} ${NATIVE_LIBRARY} ${CORPUS} ${WORK}/native-files
                OUTPUT_FILE ${WORK}/native.txt RESULT_VARIABLE native_result)
if(EMULATOR)
  separate_arguments(emulator UNIX_COMMAND ${EMULATOR})
  execute_process(COMMAND ${emulator} ${CROSS_HOST} ${CROSS_LIBRARY} ${CORPUS} ${WORK}/other-files
                  OUTPUT_FILE ${WORK}/other.txt RESULT_VARIABLE other_result)
else()
  # The Windows host finds quorlan.dll beside itself, as a real host would.
  get_filename_component(windows_folder ${WINDOWS_HOST} DIRECTORY)
  execute_process(COMMAND env WINEPREFIX=${WINEPREFIX} WINEDEBUG=-all ${WINE} ${WINDOWS_HOST} quorlan.dll
                          Z:${CORPUS} Z:${WORK}/other-files
                  WORKING_DIRECTORY ${windows_folder}
                  OUTPUT_FILE ${WORK}/other.txt RESULT_VARIABLE other_result)
endif()
if(NOT native_result EQUAL 0 OR NOT other_result EQUAL 0)
  message(FATAL_ERROR "DigestHost failed: native ${native_result}, other ${other_result}")
endif()

file(STRINGS ${WORK}/native.txt native_lines)
list(LENGTH native_lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "The native DigestHost printed nothing")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/native.txt ${WORK}/other.txt
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  execute_process(COMMAND diff ${WORK}/native.txt ${WORK}/other.txt OUTPUT_VARIABLE difference)
  string(SUBSTRING "${difference}" 0 4000 difference)
  message(FATAL_ERROR "The other build prints other digests than the native one:\n${difference}")
endif()
message(STATUS "${count} digests agree")
