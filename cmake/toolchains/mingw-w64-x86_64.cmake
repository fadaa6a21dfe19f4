# Cross-builds 64-bit Windows programs on Debian with mingw-w64 (the POSIX-threads variant,
# whose libstdc++ has std::thread and std::mutex). Programs are linked statically: they need
# no DLL but the ones Windows itself ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEYLA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEYLA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEYLA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VEYLA_MINGW_TRIPLET}-windres)
set(CMAKE_AR /usr/bin/${VEYLA_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${VEYLA_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come from the cross environment only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VEYLA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

