# The Win32 port's OS side: drives, the registry settings store and Run value, starting
# programs and the regional number format. Included by this folder's CMakeLists.txt; the
# window side links `orvane_win32_os` and its factory constructs these classes. winmm,
# shlwapi and ole32 are not linked: drives.cpp loads the first on the first door command,
# launch/documents.cpp the others when a document is first opened.
add_library(orvane_win32_os STATIC
  ${CMAKE_CURRENT_LIST_DIR}/drives/drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch/documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch/launcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/regional.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/settings_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/startup_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_library.cpp
)
target_link_libraries(orvane_win32_os PUBLIC orvane_core PRIVATE advapi32 kernel32)
target_include_directories(orvane_win32_os PUBLIC ${PROJECT_SOURCE_DIR}/src)
# Narrow ("A") calls only: texts cross the seam in the ANSI code page.
target_compile_definitions(orvane_win32_os PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
orvane_strict_warnings(orvane_win32_os)
