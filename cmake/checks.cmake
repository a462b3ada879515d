# Checked builds, chosen by preset. ORVANE_SANITIZE builds everything with AddressSanitizer
# and UndefinedBehaviorSanitizer, every finding fatal, and the library's own assertions on.
# ORVANE_FUZZ does the same with clang and adds libFuzzer's coverage hooks, so the fuzz
# targets in tests/fuzz see into the core and the port's code they drive.
option(ORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ORVANE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(ORVANE_SANITIZE OR ORVANE_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
if(ORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORVANE_FUZZ needs clang (libFuzzer); use the fuzz preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
