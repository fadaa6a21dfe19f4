# What every target of a Windows build shares: the system headers' settings and, when the
# build is a cross build, Wine to run the test programs.

# Windows 10 and later; wide-character (UTF-16) system calls by default; no min/max macros
# to clash with std::min and std::max.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX)

if(CMAKE_CROSSCOMPILING)
  # Test programs run under Wine in a prefix of this build's own; ctest and the packaging
  # checks go through the same script. VEYLA_WINE_RUN is the command to put in front of a
  # Windows program (add --display for one that opens windows).
  set(VEYLA_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "The Wine prefix the tests run in")
  set(VEYLA_WINE_RUN "${PROJECT_SOURCE_DIR}/scripts/wine-run.sh" --prefix "${VEYLA_WINE_PREFIX}")
  if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VEYLA_WINE_RUN} --)
  endif()
endif()
