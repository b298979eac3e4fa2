// The registry calls: statuses, the parents RegCreateKeyA makes, value bytes as stored.
#include <string>

#include "tests/contract/contract_env.h"

namespace contract {
namespace {

using namespace platform;

class RegistryContract : public ContractTest {
protected:
    void SetUp() override {
        ContractTest::SetUp();
        // A key of our own under HKCU, removed again afterwards.
        base = "Software\\Tolvane Contract\\" + dir.substr(dir.find_last_of('\\') + 1);
    }
    void TearDown() override {
        DeleteTree(kHKeyCurrentUser, base);
        Os().registry.DeleteKey(kHKeyCurrentUser, "Software\\Tolvane Contract");
        ContractTest::TearDown();
    }
    void DeleteTree(RegKey root, const std::string& path) {
        Registry& reg = Os().registry;
        RegKey key = 0;
        if (reg.OpenKey(root, path, kKeyRead, &key) != kErrorSuccess) return;
        std::string child;
        std::vector<std::string> children;
        for (std::uint32_t i = 0; reg.EnumKey(key, i, &child) == kErrorSuccess; ++i)
            children.push_back(child);
        reg.CloseKey(key);
        for (const auto& c : children) DeleteTree(root, path + "\\" + c);
        reg.DeleteKey(root, path);
    }
    // The type and the bytes of a value, read the way the services read: size first.
    long Read(RegKey key, const std::string& name, std::uint32_t* type, std::string* bytes) {
        std::uint32_t size = 0;
        long status = Os().registry.QueryValue(key, name, type, nullptr, &size);
        if (status != kErrorSuccess) return status;
        std::string buffer(size + 1, '\0');
        status = Os().registry.QueryValue(key, name, type, &buffer[0], &size);
        *bytes = buffer.substr(0, size);
        return status;
    }

    std::string base;
};

TEST_F(RegistryContract, MissingKeyAndCreateWithParents) {
    Registry& reg = Os().registry;
    RegKey key = 0;
    EXPECT_EQ(kErrorFileNotFound,
              reg.OpenKey(kHKeyCurrentUser, base + "\\A", kKeyAllButDelete, &key));

    ASSERT_EQ(kErrorSuccess, reg.CreateKey(kHKeyCurrentUser, base + "\\A\\B\\C", &key));
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(key));
    EXPECT_EQ(kErrorInvalidHandle, reg.CloseKey(key));
    // Every parent is there, and names are found without regard to case.
    for (const char* path : {"\\A", "\\a\\b", "\\A\\b\\C"}) {
        ASSERT_EQ(kErrorSuccess, reg.OpenKey(kHKeyCurrentUser, base + path, kKeyAllButDelete, &key))
            << path;
        EXPECT_EQ(kErrorSuccess, reg.CloseKey(key));
    }
    // Creating an existing key opens it.
    ASSERT_EQ(kErrorSuccess, reg.CreateKey(kHKeyCurrentUser, base + "\\a\\B", &key));
    std::string name;
    EXPECT_EQ(kErrorSuccess, reg.EnumKey(key, 0, &name));
    EXPECT_EQ("C", name);
    EXPECT_EQ(kErrorNoMoreItems, reg.EnumKey(key, 1, &name));
    // A key with a subkey cannot be deleted; a leaf can, once.
    EXPECT_NE(kErrorSuccess, reg.DeleteKey(kHKeyCurrentUser, base + "\\A"));
    EXPECT_EQ(kErrorSuccess, reg.DeleteKey(key, "C"));
    EXPECT_EQ(kErrorFileNotFound, reg.DeleteKey(key, "C"));
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(key));
}

TEST_F(RegistryContract, ValuesKeepTheirBytesAndTypes) {
    Registry& reg = Os().registry;
    ScopedKey key(reg);
    ASSERT_EQ(kErrorSuccess, reg.CreateKey(kHKeyCurrentUser, base, key.out()));
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        std::uint32_t type;
        std::string written, read;
    } cases[] = {
        {"WithNul", kRegSz, "C:\\Program Files" + nul, "C:\\Program Files" + nul},
        // RegSetValueExA counts the NUL after a text given without it.
        {"WithoutNul", kRegSz, "abc", "abc" + nul},
        {"TwoNuls", kRegSz, "ab" + nul + nul, "ab" + nul + nul},
        {"Empty", kRegSz, nul, nul},
        {"Expand", kRegExpandSz, "%SystemRoot%\\system32" + nul, "%SystemRoot%\\system32" + nul},
        {"Binary", kRegBinary, "ab", "ab"},
        {"", kRegSz, "the default" + nul, "the default" + nul},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(kErrorSuccess, reg.SetValue(key.get(), c.name, c.type, c.written)) << c.name;
    }
    for (const auto& c : cases) {
        std::uint32_t type = 0, size = 0;
        ASSERT_EQ(kErrorSuccess, reg.QueryValue(key.get(), c.name, &type, nullptr, &size))
            << c.name;
        EXPECT_EQ(c.type, type) << c.name;
        EXPECT_EQ(c.read.size(), size) << c.name;
        std::string bytes;
        ASSERT_EQ(kErrorSuccess, Read(key.get(), c.name, &type, &bytes)) << c.name;
        EXPECT_EQ(c.read, bytes) << c.name;
    }
    // Too small a buffer: more data, and the size needed.
    char small[4];
    std::uint32_t size = sizeof small, type = 0;
    EXPECT_EQ(kErrorMoreData, reg.QueryValue(key.get(), "WithNul", &type, small, &size));
    EXPECT_EQ(17u, size);
    // Value names are found without regard to case.
    std::string bytes;
    EXPECT_EQ(kErrorSuccess, Read(key.get(), "twonuls", &type, &bytes));
    EXPECT_EQ("ab" + nul + nul, bytes);
}

TEST_F(RegistryContract, DefaultValueAndDeletes) {
    Registry& reg = Os().registry;
    ScopedKey key(reg);
    ASSERT_EQ(kErrorSuccess, reg.CreateKey(kHKeyCurrentUser, base, key.out()));
    std::uint32_t type = 0, size = 0;
    EXPECT_EQ(kErrorFileNotFound, reg.QueryValue(key.get(), "", &type, nullptr, &size));
    EXPECT_EQ(kErrorFileNotFound, reg.QueryValue(key.get(), "Missing", &type, nullptr, &size));
    ASSERT_EQ(kErrorSuccess, reg.SetValue(key.get(), "Gone", kRegSz, std::string("x\0", 2)));
    EXPECT_EQ(kErrorSuccess, reg.DeleteValue(key.get(), "GONE"));
    EXPECT_EQ(kErrorFileNotFound, reg.QueryValue(key.get(), "Gone", &type, nullptr, &size));
    EXPECT_EQ(kErrorFileNotFound, reg.DeleteValue(key.get(), "Gone"));

    // Values list with their names, types and bytes.
    ASSERT_EQ(kErrorSuccess, reg.SetValue(key.get(), "One", kRegSz, std::string("1\0", 2)));
    std::string name, data;
    ASSERT_EQ(kErrorSuccess, reg.EnumValue(key.get(), 0, &name, &type, &data));
    EXPECT_EQ("One", name);
    EXPECT_EQ(kRegSz, type);
    EXPECT_EQ(std::string("1\0", 2), data);
    EXPECT_EQ(kErrorNoMoreItems, reg.EnumValue(key.get(), 1, &name, &type, &data));
}

TEST_F(RegistryContract, ValuesOfTheRootsThemselves) {
    // Operations take the predefined roots as keys, and closing a root is harmless.
    Registry& reg = Os().registry;
    RegKey key = 0;
    ASSERT_EQ(kErrorSuccess, reg.OpenKey(kHKeyCurrentUser, "Software", kKeyRead, &key));
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(key));
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(kHKeyCurrentUser));
    ASSERT_EQ(kErrorSuccess, reg.OpenKey(kHKeyLocalMachine, "Software", kKeyRead, &key));
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(key));
}

}  // namespace
}  // namespace contract
