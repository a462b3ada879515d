# Warnings. Every build treats a warning as an error, so that one cannot sit unread in a
# long log. The core and the ports (the code that talks to the kernel, the C library, Win32
# or Qt, where a silent narrowing or a C cast hides a real fault) also get the stricter set
# through `orvane_strict_warnings`. The Qt-facing code gets it too: Qt's headers come in as
# system headers, so only our own lines are judged, and those lines are where int, qsizetype
# and the kernel's sizes meet. Tests, the simulated machine and benchmarks keep the base set.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Werror)
  # GCC 12 at -O2 and above reports overlapping copies inside the standard library's own
  # inlined std::string code (GCC bug 105651), not in ours: that one stays a warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-error=restrict)
  endif()
endif()

set(ORVANE_STRICT_WARNINGS -Wshadow -Wconversion -Wold-style-cast -Wpedantic)
function(orvane_strict_warnings)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE ${ORVANE_STRICT_WARNINGS})
    endforeach()
  endif()
endfunction()
