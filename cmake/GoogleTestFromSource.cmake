# GoogleTest built from the sources Debian ships (package googletest), with this build's
# compiler: a cross build has no prebuilt GoogleTest for its target. Its own build gives the
# same target names as find_package(GTest) (GTest::gtest, GTest::gtest_main, GTest::gmock).
set(VEYLA_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's source folder")
if(NOT EXISTS "${VEYLA_GOOGLETEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest sources in ${VEYLA_GOOGLETEST_SOURCE} "
                      "(scripts/install-deps.sh windows installs the package googletest)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${VEYLA_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest"
                 EXCLUDE_FROM_ALL SYSTEM)

