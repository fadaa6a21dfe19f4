#pragma once
// How the operating system names an open file: a descriptor on POSIX systems, a HANDLE on
// Windows. kNoFile names no file and is never the name of an open one (a descriptor is never
// negative, and no open file has the null HANDLE), so "no file" can never be mistaken for
// standard input, whose descriptor is 0.

namespace veyla::platform {

#ifdef _WIN32
using NativeHandle = void*;
inline constexpr NativeHandle kNoFile = nullptr;
#else
using NativeHandle = int;
inline constexpr NativeHandle kNoFile = -1;
#endif

}  // namespace veyla::platform
