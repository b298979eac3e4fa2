# Windows tree: the programs, and the test programs that run under Wine.
enable_language(RC)
# Windows as every file of this tree sees it, set before the first header (the C++
# library's own headers fix MinGW-w64's default version); platform/win32/windows_api.h,
# the one door to <windows.h>, checks them.
add_compile_definitions(WINVER=0x0A00 _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)

# The same sources give the same programs, byte for byte, wherever and whenever they are
# built (scripts/release.sh): no build folder in the code (__FILE__, debug paths) and no
# link time in the PE header. The sources use neither __DATE__ nor __TIME__.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
add_link_options(-Wl,--no-insert-timestamp)

collect(WIN32_SOURCES
  ${CMAKE_SOURCE_DIR}/common/platform/win32/*.cpp
  ${CMAKE_SOURCE_DIR}/common/ui/win32/*.cpp)
add_library(tolvane_win32 STATIC ${WIN32_SOURCES})
target_link_libraries(tolvane_win32 PUBLIC tolvane_common
  comctl32 comdlg32 shell32 ole32 oleaut32 advapi32 user32 gdi32 kernel32)

set(DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "The program folder the programs go to")

# The resource compiler's own inputs: the programs are made again when an icon, picture or
# manifest changes, not only when the resource script does.
file(GLOB TOLVANE_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/backup/resources/*.ico
  ${CMAKE_SOURCE_DIR}/backup/resources/*.bmp)
set_source_files_properties(backup/resources/tolvane.rc PROPERTIES OBJECT_DEPENDS
  "${TOLVANE_RESOURCE_FILES};${TOLVANE_GENERATED_DIR}/Tolvane.exe.manifest;${TOLVANE_GENERATED_DIR}/tolvane_version.h")
file(GLOB SHUTDOWN_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shutdown/resources/*.ico)
set_source_files_properties(shutdown/resources/shutdown.rc PROPERTIES OBJECT_DEPENDS
  "${SHUTDOWN_RESOURCE_FILES};${TOLVANE_GENERATED_DIR}/Shutdown.exe.manifest;${TOLVANE_GENERATED_DIR}/tolvane_version.h")

if(EXISTS ${CMAKE_SOURCE_DIR}/backup/main_win32.cpp)
  add_executable(Tolvane WIN32 backup/main_win32.cpp backup/resources/tolvane.rc)
  target_link_libraries(Tolvane PRIVATE tolvane_backup tolvane_win32)
  set_target_properties(Tolvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DIST_DIR})
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/shutdown/main_win32.cpp)
  add_executable(Shutdown WIN32 shutdown/main_win32.cpp shutdown/resources/shutdown.rc)
  target_link_libraries(Shutdown PRIVATE tolvane_shutdown tolvane_win32)
  set_target_properties(Shutdown PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DIST_DIR})
endif()

# The help page goes into the program folder beside the programs, with every file it
# needs: Tolvane.htm and whatever lies under backup/report/help/ (its pictures), which the
# page names by the same relative path (help/...).
file(GLOB_RECURSE HELP_PAGE_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/backup/report
  ${CMAKE_SOURCE_DIR}/backup/report/help/*)
list(PREPEND HELP_PAGE_FILES Tolvane.htm)
list(SORT HELP_PAGE_FILES)
foreach(help_file ${HELP_PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/backup/report/${help_file} ${DIST_DIR}/${help_file} COPYONLY)
endforeach()

# What a user unpacks, by its names in the program folder, one a line: the release
# (scripts/release.sh) packs exactly these.
set(PROGRAM_FILES Tolvane.exe Shutdown.exe ${HELP_PAGE_FILES})
list(JOIN PROGRAM_FILES "\n" PROGRAM_FILES_TEXT)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/program-files.txt CONTENT "${PROGRAM_FILES_TEXT}\n" @ONLY)

# GoogleTest built from Debian's sources with MinGW-w64.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE -Wno-error)
target_compile_options(gtest_main PRIVATE -Wno-error)

add_library(tolvane_testkit STATIC ${TESTKIT_SOURCES})
target_link_libraries(tolvane_testkit PUBLIC tolvane_common gtest)

# Contract tests against the real Win32 side.
file(GLOB CONTRACT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/contract/*_contract.cpp
  ${CMAKE_SOURCE_DIR}/tests/contract/win32/*.cpp)
if(CONTRACT_SOURCES)
  add_executable(contract_tests ${CONTRACT_SOURCES})
  target_link_libraries(contract_tests PRIVATE tolvane_win32 tolvane_testkit gtest_main)
  # The program the process tests start; it sits beside contract_tests.exe.
  add_executable(contract_child tests/contract/child/contract_child.cpp)
  add_dependencies(contract_tests contract_child)
endif()

# Windows-only unit tests that sit beside win32 code (foo_test.cpp in a win32/ folder).
file(GLOB_RECURSE WIN32_TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/common/platform/win32/*_test.cpp
  ${CMAKE_SOURCE_DIR}/common/ui/win32/*_test.cpp
  ${CMAKE_SOURCE_DIR}/common/ui/win32/*_test.rc)
if(WIN32_TEST_SOURCES)
  add_executable(win32_tests ${WIN32_TEST_SOURCES})
  target_link_libraries(win32_tests PRIVATE tolvane_win32 tolvane_testkit gtest_main)
endif()

# Every window of both programs on the real binding, checked at the DPI of the Wine
# session it runs in (tests/dpi/dpi-tests.sh runs it at 96, 144 and 192 DPI).
add_executable(dpi_tests tests/dpi/window_fit_test.cpp tests/dpi/dpi_tests.rc)
target_link_libraries(dpi_tests PRIVATE tolvane_backup tolvane_shutdown tolvane_win32
  tolvane_testkit gtest_main)

# The end-to-end tests' witness of a session end: a program with a window, beside
# e2e_tests.exe, that notes in a file when Windows ends the session.
add_executable(session_witness WIN32 tests/e2e/witness/session_witness.cpp)
target_link_libraries(session_witness PRIVATE tolvane_win32)

# The window driver works the real programs' windows from outside, as a user would. It
# knows the backup program's registry key and Run value, so it belongs to the test
# programs and the benchmarks only, never to the programs themselves.
add_library(tolvane_window_driver STATIC tests/e2e/driver/window_driver.cpp)
target_link_libraries(tolvane_window_driver PUBLIC tolvane_common
  PRIVATE advapi32 user32 kernel32)

# End-to-end tests: the driver starts the real programs and works their windows.
file(GLOB E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
if(E2E_SOURCES)
  add_executable(e2e_tests ${E2E_SOURCES})
  target_link_libraries(e2e_tests PRIVATE tolvane_backup tolvane_window_driver tolvane_win32
    gtest_main)
  foreach(program Tolvane Shutdown session_witness)
    if(TARGET ${program})
      add_dependencies(e2e_tests ${program})
    endif()
  endforeach()
endif()

# The help page's pictures (scripts/help-pictures.sh): the real program's windows, taken
# under Wine from a world of files with fixed names and dates.
add_executable(help_pictures tests/e2e/pictures/help_pictures.cpp)
target_link_libraries(help_pictures PRIVATE tolvane_backup tolvane_window_driver tolvane_win32)
if(TARGET Tolvane)
  add_dependencies(help_pictures Tolvane)
endif()

# The benchmarks (scripts/bench-*.sh) are not run by the tests, but every build makes
# them, so a change that breaks one is seen at once.
add_executable(startup_bench tests/bench/startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE tolvane_window_driver tolvane_win32)
if(TARGET Tolvane)
  add_dependencies(startup_bench Tolvane)
endif()

add_executable(engine_bench tests/bench/engine_bench.cpp)
target_link_libraries(engine_bench PRIVATE tolvane_backup tolvane_window_driver tolvane_win32)
if(TARGET Tolvane)
  # The same program built without the progress a run shows, beside the benchmark: what
  # progress costs a run is measured against it. Its own progress display, which shows
  # nothing, replaces the library's.
  add_executable(Tolvane-without-progress WIN32 backup/main_win32.cpp
    tests/bench/no_progress_display.cpp backup/resources/tolvane.rc)
  target_link_libraries(Tolvane-without-progress PRIVATE tolvane_backup tolvane_win32)
  add_dependencies(engine_bench Tolvane Tolvane-without-progress)
endif()
