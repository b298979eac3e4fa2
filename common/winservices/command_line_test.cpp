/*
 * No arguments give an empty text, and in the last case the blank and empty arguments still add
 * separators, giving " \t x  ", which the final trim reduces to "x".
 */
#include "winservices/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace winservices {
namespace {

TEST(JoinedArguments, JoinsWithOneBlankAndTrimsTheWhole) {
    struct Case {
        std::vector<const char*> argv;
        const char* expected;
    } cases[] = {
        {{"Tolvane.exe"}, ""},
        {{"Tolvane.exe", "s"}, "s"},
        {{"Shutdown.exe", "12/24/2003,10:30", "PM"}, "12/24/2003,10:30 PM"},
        {{"Shutdown.exe", " \t", "x ", ""}, "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinedArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.expected);
}

}  // namespace
}  // namespace winservices
