# Reads the export and import tables of quorlan.dll and colourreducer.dll
# with objdump -p and checks them against the DLLs' contract:
# - quorlan.dll exports exactly its eleven functions, by name, at fixed
#   ordinals: the seven at 1-7, SetFrameDisposal at 8, GetFrameControl at 9,
#   GetReadWriteError at 10, DescribeReadWriteError at 11, GetFileEnding at
#   12 and GetFrameColourTable at 13;
# - colourreducer.dll exports ordinals 1-7 and 10-12 and no names;
# - quorlan.dll imports system DLLs and colourreducer.dll only, the latter by
#   ordinal, and neither DLL imports a compiler runtime.
#
#   cmake -DOBJDUMP=... -DQUORLAN_DLL=... -DREDUCER_DLL=... -P CheckExports.cmake
cmake_minimum_required(VERSION 3.16)

set(failures "")
macro(fail text)
  string(APPEND failures "|${text}")
endmacro()

# Sets <prefix>_ORDINALS (every exported ordinal), <prefix>_NAMED ("ordinal
# name" for every exported name), <prefix>_DLLS (imported DLLs, lower case) and
# <prefix>_IMPORTS_<dll> (each import from that DLL: "#ordinal" or its name).
function(read_tables dll prefix)
  execute_process(COMMAND ${OBJDUMP} -p ${dll} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${dll} failed")
  endif()
  # Brackets would group list items; tabs are just spaces here.
  string(REPLACE "[" "<" dump "${dump}")
  string(REPLACE "]" ">" dump "${dump}")
  string(REPLACE "\t" " " dump "${dump}")
  string(REPLACE "\n" ";" lines "${dump}")
  set(section "")
  set(base 0)
  set(ordinals "")
  set(named "")
  set(dlls "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Export Address Table -- Ordinal Base ([0-9]+)")
      set(section exports)
      set(base ${CMAKE_MATCH_1})
    elseif(line MATCHES "^<Ordinal/Name Pointer> Table")
      set(section names)
    elseif(line MATCHES "^ *DLL Name: (.+)$")
      set(section imports)
      string(TOLOWER "${CMAKE_MATCH_1}" current)
      list(APPEND dlls ${current})
      set(${prefix}_IMPORTS_${current} "" PARENT_SCOPE)
      set(imports_${current} "")
    elseif(line STREQUAL "" OR line MATCHES "^[A-Z]")
      set(section "")
    elseif(section STREQUAL "exports" AND line MATCHES "^ *<[ 0-9]+> \\+base< *([0-9]+)>")
      list(APPEND ordinals ${CMAKE_MATCH_1})
    elseif(section STREQUAL "names" AND line MATCHES "^ *< *([0-9]+)> (.+)$")
      math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
      list(APPEND named "${ordinal} ${CMAKE_MATCH_2}")
    elseif(section STREQUAL "imports" AND line MATCHES "^ *([0-9a-f]+) +([0-9]+)  ([^ ]+)$")
      set(thunk ${CMAKE_MATCH_1})
      set(number ${CMAKE_MATCH_2})
      set(member "${CMAKE_MATCH_3}")
      string(LENGTH "${thunk}" width)
      if(width EQUAL 8 AND thunk MATCHES "^[89a-f]" AND member STREQUAL "<none>")
        list(APPEND imports_${current} "#${number}")
      else()
        list(APPEND imports_${current} "${member}")
      endif()
      set(${prefix}_IMPORTS_${current} "${imports_${current}}" PARENT_SCOPE)
    endif()
  endforeach()
  set(${prefix}_ORDINALS "${ordinals}" PARENT_SCOPE)
  set(${prefix}_NAMED "${named}" PARENT_SCOPE)
  set(${prefix}_DLLS "${dlls}" PARENT_SCOPE)
endfunction()

# DLLs that every Windows system has.
set(system_dlls kernel32.dll msvcrt.dll user32.dll advapi32.dll ntdll.dll)

function(check_system_imports prefix)
  set(allowed ${system_dlls} ${ARGN})
  foreach(dll IN LISTS ${prefix}_DLLS)
    if(NOT dll IN_LIST allowed)
      string(APPEND failures "|the ${prefix} DLL imports ${dll}")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

read_tables(${QUORLAN_DLL} quorlan)
read_tables(${REDUCER_DLL} reducer)

set(expected_named "1 ReadAnimGIFframe;2 ReadFileHeader;3 ReadFrameHeader;4 WriteAnimGIFframe;5 WriteFileHeader;6 endReadWrite;7 initReadWrite;8 SetFrameDisposal;9 GetFrameControl;10 GetReadWriteError;11 DescribeReadWriteError;12 GetFileEnding;13 GetFrameColourTable")
list(SORT quorlan_NAMED COMPARE NATURAL)
if(NOT quorlan_NAMED STREQUAL expected_named)
  fail("quorlan.dll exports names '${quorlan_NAMED}', expected '${expected_named}'")
endif()
if(NOT quorlan_ORDINALS STREQUAL "1;2;3;4;5;6;7;8;9;10;11;12;13")
  fail("quorlan.dll exports ordinals '${quorlan_ORDINALS}', expected 1 to 13")
endif()

if(NOT reducer_ORDINALS STREQUAL "1;2;3;4;5;6;7;10;11;12")
  fail("colourreducer.dll exports ordinals '${reducer_ORDINALS}', expected 1-7 and 10-12")
endif()
if(reducer_NAMED)
  fail("colourreducer.dll exports names: ${reducer_NAMED}")
endif()

check_system_imports(quorlan colourreducer.dll)
check_system_imports(reducer)
if(NOT "colourreducer.dll" IN_LIST quorlan_DLLS)
  fail("quorlan.dll does not import colourreducer.dll")
endif()
foreach(import IN LISTS quorlan_IMPORTS_colourreducer.dll)
  if(NOT import MATCHES "^#([0-9]+)$" OR NOT CMAKE_MATCH_1 IN_LIST reducer_ORDINALS)
    fail("quorlan.dll imports '${import}' from colourreducer.dll, not an exported ordinal")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" ", " failures "${failures}")
  string(SUBSTRING "${failures}" 1 -1 failures)
  string(REPLACE "|" "\n  " text "${failures}")
  message(FATAL_ERROR "Export and import tables:\n  ${text}")
endif()
list(LENGTH quorlan_IMPORTS_colourreducer.dll reducer_imports)
message(STATUS "quorlan.dll: 13 named exports; ${reducer_imports} imports by ordinal from colourreducer.dll; "
               "imports from: ${quorlan_DLLS}")
