# The test support that the tests and the fuzz targets share. Each program
# compiles these sources itself: a Windows program that imports the exports
# from the DLL and one that holds them need them built apart.
set(QUORLAN_CHECKED_READING_SOURCES ${CMAKE_CURRENT_LIST_DIR}/CheckedReading.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExportReading.cpp)
set(QUORLAN_SCRATCH_FILE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScratchFile.cpp)
# giflib's reading of written files, and the host rows they are compared with.
set(QUORLAN_GIFLIB_READ_BACK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/GiflibReadBack.cpp)
set(QUORLAN_PICTURE_ROWS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/PictureRows.cpp)
