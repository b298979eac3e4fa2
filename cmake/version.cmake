# The programs' version, read from the one file VERSION at the root ("2.2.01": major,
# minor and a two-digit revision). Everything that names the version takes it from
# here: the generated header tolvane_version.h (the window's "Version:" line and the
# resource scripts' version records), the manifests, and scripts/release.sh (the zip's
# name), which reads the same file.
file(STRINGS ${CMAKE_SOURCE_DIR}/VERSION TOLVANE_VERSION LIMIT_COUNT 1)
string(STRIP "${TOLVANE_VERSION}" TOLVANE_VERSION)
if(NOT TOLVANE_VERSION MATCHES "^([0-9])\\.([0-9])\\.([0-9])([0-9])$")
  message(FATAL_ERROR "VERSION must read like 2.2.01, not '${TOLVANE_VERSION}'")
endif()
set(TOLVANE_VERSION_MAJOR ${CMAKE_MATCH_1})
set(TOLVANE_VERSION_MINOR ${CMAKE_MATCH_2})
# The revision's two digits are the version record's last two parts: 2.2.01 is 2,2,0,1.
set(TOLVANE_VERSION_REV_TENS ${CMAKE_MATCH_3})
set(TOLVANE_VERSION_REV_ONES ${CMAKE_MATCH_4})
# The number the window shows: every digit in order ("2.2.01" gives 2201).
set(TOLVANE_VERSION_NUMBER
  "${TOLVANE_VERSION_MAJOR}${TOLVANE_VERSION_MINOR}${TOLVANE_VERSION_REV_TENS}${TOLVANE_VERSION_REV_ONES}")
set(TOLVANE_VERSION_QUAD
  "${TOLVANE_VERSION_MAJOR}.${TOLVANE_VERSION_MINOR}.${TOLVANE_VERSION_REV_TENS}.${TOLVANE_VERSION_REV_ONES}")
set(TOLVANE_VERSION_COMMAS
  "${TOLVANE_VERSION_MAJOR},${TOLVANE_VERSION_MINOR},${TOLVANE_VERSION_REV_TENS},${TOLVANE_VERSION_REV_ONES}")

set(TOLVANE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/tolvane_version.h.in
  ${TOLVANE_GENERATED_DIR}/tolvane_version.h @ONLY)
include_directories(${TOLVANE_GENERATED_DIR})

# The programs' manifests with the version filled in; the resource scripts name them.
configure_file(${CMAKE_SOURCE_DIR}/backup/resources/tolvane.manifest
  ${TOLVANE_GENERATED_DIR}/Tolvane.exe.manifest @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/shutdown/resources/shutdown.manifest
  ${TOLVANE_GENERATED_DIR}/Shutdown.exe.manifest @ONLY)
