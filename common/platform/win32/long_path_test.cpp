// The \\?\ form the file calls give a long path: what Windows would make of the path
// in an ANSI call, so that the wide call finds the same file. The contract tests show
// the calls working with it; these cases are the ones they cannot reach (network paths).
#include "platform/win32/long_path.h"

#include <gtest/gtest.h>

namespace platform::win32 {
namespace {

TEST(LongPath, FormIsTheNormalisedFullPath) {
    const struct {
        const char* path;
        const wchar_t* form;
    } cases[] = {
        {"C:\\Tolvane\\C\\Docs\\Report.doc", L"\\\\?\\C:\\Tolvane\\C\\Docs\\Report.doc"},
        {"C:/Tolvane/./C\\Old\\..\\Docs\\Report.doc. ", L"\\\\?\\C:\\Tolvane\\C\\Docs\\Report.doc"},
        {"C:\\Tolvane\\C\\Docs\\", L"\\\\?\\C:\\Tolvane\\C\\Docs\\"},
        {"\\\\Server\\Share\\Docs\\..\\File.txt", L"\\\\?\\UNC\\Server\\Share\\File.txt"},
        {"//Server/Share/File.txt", L"\\\\?\\UNC\\Server\\Share\\File.txt"},
        {"\\\\?\\C:\\Tolvane\\..\\x", L"\\\\?\\C:\\Tolvane\\..\\x"},
        {"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.form), LongForm(c.path)) << c.path;
}

TEST(LongPath, FoldersBeginPastTheRoot) {
    const struct {
        const char* path;
        const char* root;
    } cases[] = {
        {"C:\\Tolvane\\C\\", "C:\\"},
        {"C:Tolvane\\C\\", "C:"},
        {"\\\\Server\\Share\\Tolvane\\C\\", "\\\\Server\\Share\\"},
        {"\\\\Server\\Share", "\\\\Server\\Share"},
        {"\\\\?\\C:\\Tolvane\\C\\", "\\\\?\\C:\\"},
        {"\\\\?\\UNC\\Server\\Share\\Tolvane\\", "\\\\?\\UNC\\Server\\Share\\"},
        {"Tolvane\\C\\", ""},
    };
    for (const auto& c : cases) {
        const std::string path = c.path;
        EXPECT_EQ(c.root, path.substr(0, RootEnd(path))) << path;
    }
}

}  // namespace
}  // namespace platform::win32
