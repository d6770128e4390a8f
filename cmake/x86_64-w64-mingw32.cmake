# Cross build of the same programs as 64-bit PE files. Never shipped: they run
# the Wine tests and scripts/run.sh on machines that cannot run 32-bit Linux
# programs, where only the 64-bit Wine loader works.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
