# Cross build for 64-bit Windows with mingw-w64: the same sources as the shipped
# 32-bit build, compiled as PE32+ and tested under wine64 beside it: the two
# builds catch different faults (pointer sizes, calling conventions, layouts).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The -posix variants: GoogleTest and kxpack's parallel compressor need std::thread,
# std::mutex and std::condition_variable, which the win32 thread model lacks.
# winpthreads is linked statically, so no extra DLL ships.
set(CMAKE_C_COMPILER   x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
