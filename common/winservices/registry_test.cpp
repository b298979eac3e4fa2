/*
 * Tests the registry wrappers and INI helpers of Services against a fake registry and file system;
 * the fixture also checks that no key is left open. The cases fix how ReadValue trims and expands
 * text, which failures ValueExists counts as present, that only CreateKey and DeleteValue make
 * missing keys, and how INI values are laid out and cut short.
 */
#include <string>

#include "winservices/services_fixture.h"

namespace winservices {
namespace {

using platform::kHKeyCurrentUser;
using platform::kHKeyLocalMachine;

// Used under root code 3, which RootKey maps to HKEY_CURRENT_USER.
const char kKey[] = "Software\\Tolvane Test";
const char kRun[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

using ServicesRegistry = ServicesFixture;

TEST_F(ServicesRegistry, ReadValueTakesTheTextAndDropsOneTrailingNul) {
    struct Case {
        const char* what;
        std::uint32_t type;
        std::string stored;
        std::string expected;
    };
    // Worked trace: "abc\0\0" is queried as 5 bytes, all of them kept, and then only the last NUL
    // is popped, leaving "abc\0". A kRegSz value with a placeholder comes back as stored, because
    // only kRegExpandSz reaches ExpandFolderPlaceholder. The test expects the lowercase
    // "%systemroot%" to expand as well. A DWORD is turned away by its type before its bytes are
    // read.
    const Case cases[] = {
        {"with its NUL", platform::kRegSz, std::string("abc\0", 4), "abc"},
        {"without a NUL", platform::kRegSz, "abc", "abc"},
        {"two NULs lose one", platform::kRegSz, std::string("abc\0\0", 5), std::string("abc\0", 4)},
        {"empty", platform::kRegSz, "", ""},
        {"only a NUL", platform::kRegSz, std::string("\0", 1), ""},
        {"plain text keeps a placeholder", platform::kRegSz,
         std::string("%SystemRoot%\\a.exe\0", 19), "%SystemRoot%\\a.exe"},
        {"expandable text", platform::kRegExpandSz, std::string("%SystemRoot%\\a.exe\0", 19),
         "C:\\Windows\\a.exe"},
        {"expandable without a NUL", platform::kRegExpandSz, "%systemroot%", "C:\\Windows"},
        {"short expandable text", platform::kRegExpandSz, std::string("x\0", 2), "x"},
        {"other types read empty", platform::kRegDword, std::string("\x01\0\0\0", 4), ""},
    };
    for (const Case& c : cases) {
        os.registry.PutRaw(kHKeyCurrentUser, kKey, "Value", c.type, c.stored);
        EXPECT_EQ(services.ReadValue(kKey, "Value", 3), c.expected) << c.what;
    }
}

TEST_F(ServicesRegistry, ReadValueAnswersEveryFailureWithEmptyText) {
    os.registry.PutString(kHKeyCurrentUser, kKey, "Other", "x");
    // Each of these fails at a different step. A missing name or an unset default value fails at
    // the value query. A wrong path or a wrong root fails at the key open. Code 0 fails in RootKey
    // itself, which never touches the registry.
    EXPECT_EQ(services.ReadValue(kKey, "Missing", 3), "");
    EXPECT_EQ(services.ReadValue(kKey, "", 3), "") << "default value not set";
    EXPECT_EQ(services.ReadValue("Software\\No Such Key", "Other", 3), "");
    EXPECT_EQ(services.ReadValue(kKey, "Other", 2), "") << "same path under another root";
    EXPECT_EQ(services.ReadValue(kKey, "Other", 0), "") << "unknown root code";
    EXPECT_EQ(services.ReadValue(kKey, "Other", 3), "x");
}

TEST_F(ServicesRegistry, RootCodesNameTheSixRoots) {
    EXPECT_EQ(RootKey(1), platform::kHKeyClassesRoot);
    EXPECT_EQ(RootKey(2), kHKeyLocalMachine);
    EXPECT_EQ(RootKey(3), kHKeyCurrentUser);
    EXPECT_EQ(RootKey(4), platform::kHKeyUsers);
    EXPECT_EQ(RootKey(5), platform::kHKeyCurrentConfig);
    EXPECT_EQ(RootKey(6), platform::kHKeyDynData);
    // Codes outside 1 to 6, here 0 and 7, give 0, which OpenExisting and OpenOrCreate turn into an
    // invalid-handle result.
    EXPECT_EQ(RootKey(0), 0u);
    EXPECT_EQ(RootKey(7), 0u);
}

// A normal user on the NT family: HKEY_LOCAL_MACHINE opens for reading only, and every
// open here asks for write access too.
TEST_F(ServicesRegistry, KeyThatCannotBeOpenedReadsEmptyButCountsAsPresent) {
    os.registry.PutString(kHKeyLocalMachine, kRun, "Tolvane", "C:\\Tolvane\\Tolvane.exe s");
    // Making Software read-only makes the all-but-delete open of kRun fail with an error other
    // than "not found".
    os.registry.SetReadOnly(kHKeyLocalMachine, "Software");

    EXPECT_EQ(services.ReadValue(kRun, "Tolvane", 2), "");
    // ValueExists takes that failed open as present, so even a never-written name and the default
    // value count as present.
    EXPECT_TRUE(services.ValueExists(2, kRun, "Tolvane"));
    EXPECT_TRUE(services.ValueExists(2, kRun, "Never Written"));
    EXPECT_TRUE(services.ValueExists(2, kRun, ""));
    // A path that does not exist fails the open as "not found", the one answer ValueExists reads
    // as absent.
    EXPECT_FALSE(services.ValueExists(2, "Software\\No Such Key", "Tolvane"))
        << "a missing key is still missing";
    // WriteValue returns the open error unchanged, and the old value survives.
    EXPECT_NE(services.WriteValue(kRun, "Tolvane", "x", 2, platform::kRegSz), 0);
    EXPECT_EQ(os.registry.GetString(kHKeyLocalMachine, kRun, "Tolvane"),
              "C:\\Tolvane\\Tolvane.exe s");
}

TEST_F(ServicesRegistry, ValueExistsCountsOnlyNotFoundAsAbsent) {
    os.registry.PutString(kHKeyLocalMachine, kRun, "Tolvane", "x");
    os.registry.PutString(kHKeyLocalMachine, kRun, "Empty", "");
    struct Case {
        int root;
        const char* key;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {2, kRun, "Tolvane", true},
        {2, kRun, "tolvane", true},
        {2, kRun, "Empty", true},
        {2, kRun, "Missing", false},
        {2, kRun, "", true},
        {2, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "", false},
        {2, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Tolvane", false},
        {3, kRun, "Tolvane", false},
        // An unknown root is a key that cannot be opened, which is not "missing".
        {0, kRun, "Tolvane", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(services.ValueExists(c.root, c.key, c.name), c.expected)
            << c.root << " " << c.key << " [" << c.name << "]";
}

TEST_F(ServicesRegistry, WriteValueNeedsAnExistingKey) {
    // WriteValue opens with OpenExisting, so a missing key makes it fail and create nothing.
    EXPECT_NE(
        services.WriteValue(kRun, "Tolvane", "C:\\Tolvane\\Tolvane.exe s", 2, platform::kRegSz), 0);
    EXPECT_FALSE(os.registry.KeyExists(kHKeyLocalMachine, kRun)) << "the write created its key";

    services.CreateKey(kRun, 2);
    EXPECT_TRUE(os.registry.KeyExists(kHKeyLocalMachine, kRun));
    EXPECT_EQ(
        services.WriteValue(kRun, "Tolvane", "C:\\Tolvane\\Tolvane.exe s", 2, platform::kRegSz), 0);
    std::uint32_t type = 0;
    std::string data;
    ASSERT_TRUE(os.registry.GetRaw(kHKeyLocalMachine, kRun, "Tolvane", &type, &data));
    EXPECT_EQ(type, platform::kRegSz);
    // The 24 characters plus the one NUL that WriteValue appends for kRegSz give 25 bytes.
    EXPECT_EQ(data, std::string("C:\\Tolvane\\Tolvane.exe s\0", 25)) << "text and one NUL";

    // An empty value name addresses the key's default value, and empty text is stored as a single
    // NUL.
    EXPECT_EQ(services.WriteValue(kRun, "", "", 2, platform::kRegSz), 0);
    ASSERT_TRUE(os.registry.GetRaw(kHKeyLocalMachine, kRun, "", &type, &data));
    EXPECT_EQ(data, std::string("\0", 1)) << "the default value, empty";
    EXPECT_EQ(services.ReadValue(kRun, "Tolvane", 2), "C:\\Tolvane\\Tolvane.exe s");
}

TEST_F(ServicesRegistry, CreateKeyKeepsAnExistingKeyAndItsValues) {
    os.registry.PutString(kHKeyLocalMachine, kRun, "Other", "keep");
    services.CreateKey(kRun, 2);
    EXPECT_EQ(os.registry.GetString(kHKeyLocalMachine, kRun, "Other"), "keep");
    // CreateKey goes through OpenOrCreate, which builds every missing level of the path.
    services.CreateKey("A\\B\\C", 3);
    EXPECT_TRUE(os.registry.KeyExists(kHKeyCurrentUser, "A\\B\\C")) << "parents made too";
}

TEST_F(ServicesRegistry, DeleteValueCreatesAMissingKey) {
    // DeleteValue opens with OpenOrCreate, so deleting from a missing key leaves that key behind,
    // empty.
    services.DeleteValue(kRun, "Tolvane", 2);
    EXPECT_TRUE(os.registry.KeyExists(kHKeyLocalMachine, kRun));

    os.registry.PutString(kHKeyLocalMachine, kRun, "Tolvane", "x");
    os.registry.PutString(kHKeyLocalMachine, kRun, "Other", "y");
    services.DeleteValue(kRun, "Tolvane", 2);
    EXPECT_FALSE(os.registry.ValuePresent(kHKeyLocalMachine, kRun, "Tolvane"));
    EXPECT_TRUE(os.registry.ValuePresent(kHKeyLocalMachine, kRun, "Other"));
    services.DeleteValue(kRun, "Tolvane", 2);  // already gone: nothing to report
    EXPECT_TRUE(os.registry.ValuePresent(kHKeyLocalMachine, kRun, "Other"));
}

TEST_F(ServicesRegistry, IniValuesAreWrittenAndReadBack) {
    const std::string ini = "C:\\Tolvane\\syc.ini";
    EXPECT_EQ(services.ReadIniString(ini, "Last", "Day"), "") << "no file yet";
    services.WriteIniString(ini, "Last", "Day", "7");
    services.WriteIniString(ini, "Last", "Month", "12");
    // Rewriting a key replaces its value in place, so the file keeps one Day line, before Month.
    services.WriteIniString(ini, "Last", "Day", "8");
    EXPECT_EQ(services.ReadIniString(ini, "Last", "Day"), "8");
    EXPECT_EQ(services.ReadIniString(ini, "Last", "Month"), "12");
    EXPECT_EQ(services.ReadIniString(ini, "Last", "Year"), "");
    EXPECT_EQ(services.ReadIniString(ini, "Other", "Day"), "");
    EXPECT_EQ(os.files.Content(ini), "[Last]\r\nDay=8\r\nMonth=12\r\n");

    // The buffer holds 255 characters with its NUL.
    services.WriteIniString(ini, "Last", "Long", std::string(300, 'x'));
    // Of the 255 places one goes to the NUL, so only 254 of the 300 characters come back.
    EXPECT_EQ(services.ReadIniString(ini, "Last", "Long"), std::string(254, 'x'));
}

}  // namespace
}  // namespace winservices
