# Fails when a core source includes an OS or toolkit header or branches on the platform:
# the core must build and behave the same for every port.
file(GLOB_RECURSE sources ${CORE_DIR}/*.h ${CORE_DIR}/*.cpp)
set(bad "")
foreach(f IN LISTS sources)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*(include[ \t]*[<\"](windows|winbase|shellapi|Q[A-Za-z]+|qt|sys/|unistd|fcntl|linux/|dbus|blkid)|if(def|ndef)?[ \t(]*(defined[ (]*)?(_WIN32|WIN32|__linux__|__unix__|Q_OS_))")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "platform code in the core:\n${bad}")
endif()
message(STATUS "core is platform-free (${CMAKE_CURRENT_LIST_FILE})")
