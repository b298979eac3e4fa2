# Host tree: portable code, fakes, headless toolkit and the host tests.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

add_library(tolvane_testkit STATIC ${TESTKIT_SOURCES})
target_link_libraries(tolvane_testkit PUBLIC tolvane_common GTest::gtest)

file(GLOB_RECURSE HOST_TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/common/*_test.cpp
  ${CMAKE_SOURCE_DIR}/backup/*_test.cpp
  ${CMAKE_SOURCE_DIR}/shutdown/*_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/fakes/*_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/contract/*_contract.cpp
  ${CMAKE_SOURCE_DIR}/tests/contract/host/*.cpp)
list(FILTER HOST_TEST_SOURCES EXCLUDE REGEX "/win32/")
add_executable(host_tests ${HOST_TEST_SOURCES})
target_link_libraries(host_tests PRIVATE tolvane_backup tolvane_shutdown tolvane_testkit GTest::gtest_main Threads::Threads)
add_test(NAME host_tests COMMAND host_tests)

# The help page in a real browser (headless Chromium), kept apart from the fast tests.
add_executable(help_page_tests tests/help/help_page_test.cpp)
target_compile_definitions(help_page_tests PRIVATE
  TOLVANE_HELP_PAGE="${CMAKE_SOURCE_DIR}/backup/report/Tolvane.htm"
  TOLVANE_HELP_WORK="${CMAKE_BINARY_DIR}/help-check")
target_link_libraries(help_page_tests PRIVATE GTest::gtest_main)
add_test(NAME help_page_tests COMMAND help_page_tests)
