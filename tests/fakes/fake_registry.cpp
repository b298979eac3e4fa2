/*
 * Keeps a case-insensitive registry in memory as one tree of nodes per root, and hands out
 * numbered handles that each stand for a root plus a lower-case path. Every API call first goes
 * through Resolve, which turns a root or handle into that pair, reports a deleted key, and gives
 * the write right fixed when the handle was opened. Read-only marks are kept per root and
 * lower-case path and cover the whole subtree below them. PutRaw, PutString and the Get helpers
 * let a test set up and inspect data directly, without handles or read-only checks.
 */
#include "tests/fakes/fake_registry.h"

#include <algorithm>
#include <cstring>

#include "tests/fakes/fake_text.h"

namespace fakes {

using platform::RegKey;

namespace {

constexpr std::uint32_t kRegMultiSz = 7;

// Access bits that need the right to change the key.
constexpr std::uint32_t kWriteAccess = 0x2 /*SET_VALUE*/ | 0x4 /*CREATE_SUB_KEY*/ |
                                       0x20 /*CREATE_LINK*/ | 0x10000 /*DELETE*/ |
                                       0x40000 /*WRITE_DAC*/ | 0x80000 /*WRITE_OWNER*/ |
                                       0x10000000 /*GENERIC_ALL*/ | 0x40000000 /*GENERIC_WRITE*/;

bool IsRoot(RegKey key) {
    return key == platform::kHKeyClassesRoot || key == platform::kHKeyCurrentUser ||
           key == platform::kHKeyLocalMachine || key == platform::kHKeyUsers ||
           key == platform::kHKeyCurrentConfig || key == platform::kHKeyDynData;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    for (const auto& p : parts) s += (s.empty() ? "" : "\\") + p;
    return s;
}

std::vector<std::string> LowerParts(const std::string& subKey) {
    auto parts = SplitPath(subKey);
    for (auto& p : parts) p = Lower(p);
    return parts;
}

}  // namespace

// Child map keys are lower-case so lookups ignore case, while name keeps the spelling for EnumKey;
// values are matched with EqualNoCase instead.
struct FakeRegistry::Node {
    std::string name;                                       // as created
    std::map<std::string, std::unique_ptr<Node>> children;  // by lower-case name
    struct Value {
        std::string name;
        std::uint32_t type;
        std::string data;
    };
    std::vector<Value> values;  // in the order they were first set

    Value* FindValue(const std::string& valueName) {
        for (auto& v : values)
            if (EqualNoCase(v.name, valueName)) return &v;
        return nullptr;
    }
};

// Each of the six roots starts empty; Find and PutRaw rely on every root being present.
FakeRegistry::FakeRegistry() {
    for (RegKey root :
         {platform::kHKeyClassesRoot, platform::kHKeyCurrentUser, platform::kHKeyLocalMachine,
          platform::kHKeyUsers, platform::kHKeyCurrentConfig, platform::kHKeyDynData})
        roots_[root] = std::make_unique<Node>();
}

FakeRegistry::~FakeRegistry() = default;

// path must already be lower-case; a missing root or part gives null.
FakeRegistry::Node* FakeRegistry::Find(RegKey root, const std::vector<std::string>& path) const {
    auto it = roots_.find(root);
    if (it == roots_.end()) return nullptr;
    Node* node = it->second.get();
    for (const auto& part : path) {
        auto child = node->children.find(part);
        if (child == node->children.end()) return nullptr;
        node = child->second.get();
    }
    return node;
}

// An entry with an empty path marks the whole root; otherwise any prefix of path counts, so
// marking "Software" also covers "Software\x".
bool FakeRegistry::IsReadOnly(RegKey root, const std::vector<std::string>& path) const {
    std::vector<std::string> prefix;
    if (readOnly_.count({root, ""})) return true;
    for (const auto& part : path) {
        prefix.push_back(part);
        if (readOnly_.count({root, Join(prefix)})) return true;
    }
    return false;
}

RegKey FakeRegistry::NewHandle(RegKey root, std::vector<std::string> path, bool writable) {
    const RegKey handle = nextHandle_;
    // Handles step by 4 and only grow, so a new handle does not repeat an earlier one and a closed
    // handle stays invalid.
    nextHandle_ += 4;
    handles_[handle] = OpenHandle{root, std::move(path), writable};
    return handle;
}

long FakeRegistry::Resolve(RegKey key, RegKey* root, std::vector<std::string>* path,
                           bool* writable) const {
    if (IsRoot(key)) {
        *root = key;
        path->clear();
        *writable = !IsReadOnly(key, {});
        return platform::kErrorSuccess;
    }
    auto it = handles_.find(key);
    if (it == handles_.end()) return platform::kErrorInvalidHandle;
    *root = it->second.root;
    *path = it->second.path;
    *writable = it->second.writable;
    // A handle whose key was deleted after opening fails with kErrorKeyDeleted; its writable flag
    // is the one chosen at open time, not the current marks.
    if (!Find(*root, *path)) return platform::kErrorKeyDeleted;
    return platform::kErrorSuccess;
}

void FakeRegistry::SetReadOnly(RegKey root, const std::string& subKey, bool readOnly) {
    // subKey is lowered and rejoined so the mark matches the form IsReadOnly builds.
    const auto entry = std::make_pair(root, Join(LowerParts(subKey)));
    if (readOnly)
        readOnly_.insert(entry);
    else
        readOnly_.erase(entry);
}

bool FakeRegistry::KeyExists(RegKey root, const std::string& subKey) const {
    return Find(root, LowerParts(subKey)) != nullptr;
}

void FakeRegistry::PutRaw(RegKey root, const std::string& subKey, const std::string& name,
                          std::uint32_t type, const std::string& data) {
    // Creates any missing keys on the way and ignores read-only marks; root must be one of the six
    // roots.
    Node* node = roots_.at(root).get();
    for (const auto& part : SplitPath(subKey)) {
        auto& child = node->children[Lower(part)];
        if (!child) {
            child = std::make_unique<Node>();
            child->name = part;
        }
        node = child.get();
    }
    // Setting an existing name replaces type and data but keeps its place and first spelling in
    // the value list.
    if (auto* v = node->FindValue(name)) {
        v->type = type;
        v->data = data;
    } else {
        node->values.push_back({name, type, data});
    }
}

void FakeRegistry::PutString(RegKey root, const std::string& subKey, const std::string& name,
                             const std::string& text) {
    // Stored with one trailing NUL, as the system stores text; GetString removes it again.
    PutRaw(root, subKey, name, platform::kRegSz, text + std::string(1, '\0'));
}

bool FakeRegistry::GetRaw(RegKey root, const std::string& subKey, const std::string& name,
                          std::uint32_t* type, std::string* data) const {
    Node* node = Find(root, LowerParts(subKey));
    if (!node) return false;
    auto* v = node->FindValue(name);
    if (!v) return false;
    if (type) *type = v->type;
    if (data) *data = v->data;
    return true;
}

std::string FakeRegistry::GetString(RegKey root, const std::string& subKey,
                                    const std::string& name) const {
    std::string data;
    // A missing key or value reads as empty text.
    if (!GetRaw(root, subKey, name, nullptr, &data)) return {};
    // Only one trailing NUL is removed.
    if (!data.empty() && data.back() == '\0') data.pop_back();
    return data;
}

bool FakeRegistry::ValuePresent(RegKey root, const std::string& subKey,
                                const std::string& name) const {
    return GetRaw(root, subKey, name, nullptr, nullptr);
}

long FakeRegistry::CreateKey(RegKey parent, const std::string& subKey, RegKey* key) {
    *key = 0;
    RegKey root;
    std::vector<std::string> path;
    bool writable;
    if (long status = Resolve(parent, &root, &path, &writable)) return status;
    // A leading backslash is refused before anything is created.
    if (!subKey.empty() && subKey[0] == '\\') return platform::kErrorBadPathname;
    Node* node = Find(root, path);
    for (const auto& part : SplitPath(subKey)) {
        path.push_back(Lower(part));
        auto& child = node->children[Lower(part)];
        if (!child) {
            if (IsReadOnly(root, path)) {
                // The slot just made by operator[] must go, or a null child would stay in the map
                // for Find and EnumKey to meet.
                node->children.erase(Lower(part));
                return platform::kErrorAccessDenied;
            }
            child = std::make_unique<Node>();
            child->name = part;
        }
        node = child.get();
    }
    // RegCreateKeyA asks for the most access allowed: an existing read-only key opens
    // for reading.
    *key = NewHandle(root, path, !IsReadOnly(root, path));
    return platform::kErrorSuccess;
}

long FakeRegistry::OpenKey(RegKey parent, const std::string& subKey, std::uint32_t access,
                           RegKey* key) {
    *key = 0;
    RegKey root;
    std::vector<std::string> path;
    bool writable;
    if (long status = Resolve(parent, &root, &path, &writable)) return status;
    if (!subKey.empty() && subKey[0] == '\\') return platform::kErrorBadPathname;
    for (const auto& part : LowerParts(subKey)) path.push_back(part);
    if (!Find(root, path)) return platform::kErrorFileNotFound;
    // Any write bit makes a writable handle; a read-only request gives a handle on which SetValue
    // and DeleteValue fail with kErrorAccessDenied.
    const bool wantsWrite = (access & kWriteAccess) != 0;
    if (wantsWrite && IsReadOnly(root, path)) return platform::kErrorAccessDenied;
    *key = NewHandle(root, path, wantsWrite);
    return platform::kErrorSuccess;
}

long FakeRegistry::SetValue(RegKey key, const std::string& name, std::uint32_t type,
                            const std::string& data) {
    RegKey root;
    std::vector<std::string> path;
    bool writable;
    if (long status = Resolve(key, &root, &path, &writable)) return status;
    if (!writable) return platform::kErrorAccessDenied;
    // A text given without its NUL gets it: RegSetValueExA counts the NUL that follows
    // the caller's bytes (and a std::string always has one there).
    std::string stored = data;
    const bool isText =
        type == platform::kRegSz || type == platform::kRegExpandSz || type == kRegMultiSz;
    // An empty text stays empty; "abc" becomes "abc\0", and "abc\0" is stored as given.
    if (isText && !stored.empty() && stored.back() != '\0') stored += '\0';
    Node* node = Find(root, path);
    if (auto* v = node->FindValue(name)) {
        v->type = type;
        v->data = stored;
    } else {
        node->values.push_back({name, type, stored});
    }
    return platform::kErrorSuccess;
}

long FakeRegistry::QueryValue(RegKey key, const std::string& name, std::uint32_t* type, char* data,
                              std::uint32_t* size) {
    RegKey root;
    std::vector<std::string> path;
    bool writable;
    if (long status = Resolve(key, &root, &path, &writable)) return status;
    // Resolve has already checked that the key exists, so Find does not return null here.
    auto* v = Find(root, path)->FindValue(name);
    if (!v) return platform::kErrorFileNotFound;
    if (type) *type = v->type;
    const auto length = static_cast<std::uint32_t>(v->data.size());
    // With no buffer only the size is reported, so a caller can ask for the length first.
    if (!data) {
        if (size) *size = length;
        return platform::kErrorSuccess;
    }
    if (!size) return platform::kErrorInvalidParameter;
    // A short buffer gets nothing copied: for stored "abc\0" and *size 3, the call returns
    // kErrorMoreData and sets *size to 4.
    if (*size < length) {
        *size = length;
        return platform::kErrorMoreData;
    }
    std::memcpy(data, v->data.data(), length);
    *size = length;
    return platform::kErrorSuccess;
}

long FakeRegistry::DeleteValue(RegKey key, const std::string& name) {
    RegKey root;
    std::vector<std::string> path;
    bool writable;
    if (long status = Resolve(key, &root, &path, &writable)) return status;
    if (!writable) return platform::kErrorAccessDenied;
    // Removing a value shifts later ones down, so EnumValue indices after it change.
    auto& values = Find(root, path)->values;
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const Node::Value& v) { return EqualNoCase(v.name, name); });
    if (it == values.end()) return platform::kErrorFileNotFound;
    values.erase(it);
    return platform::kErrorSuccess;
}

long FakeRegistry::DeleteKey(RegKey parent, const std::string& subKey) {
    RegKey root;
    std::vector<std::string> path;
    bool writable;
    if (long status = Resolve(parent, &root, &path, &writable)) return status;
    for (const auto& part : LowerParts(subKey)) path.push_back(part);
    // path is empty only when parent is a root and subKey names nothing.
    if (path.empty()) return platform::kErrorAccessDenied;  // a root cannot go
    Node* node = Find(root, path);
    if (!node) return platform::kErrorFileNotFound;
    if (IsReadOnly(root, path)) return platform::kErrorAccessDenied;
    // Only a key with no subkeys can go; its values go with it.
    if (!node->children.empty()) return platform::kErrorAccessDenied;  // as RegDeleteKeyA
    const std::string leaf = path.back();
    path.pop_back();
    // Open handles to the removed key stay in handles_ but fail in Resolve from now on.
    Find(root, path)->children.erase(leaf);
    return platform::kErrorSuccess;
}

long FakeRegistry::EnumKey(RegKey key, std::uint32_t index, std::string* name) {
    RegKey root;
    std::vector<std::string> path;
    bool writable;
    if (long status = Resolve(key, &root, &path, &writable)) return status;
    Node* node = Find(root, path);
    // Subkeys come out in order of lower-case name, not creation order, and each index walks the
    // map from its start.
    if (index >= node->children.size()) return platform::kErrorNoMoreItems;
    auto it = node->children.begin();
    std::advance(it, index);
    *name = it->second->name;
    return platform::kErrorSuccess;
}

long FakeRegistry::EnumValue(RegKey key, std::uint32_t index, std::string* name,
                             std::uint32_t* type, std::string* data) {
    RegKey root;
    std::vector<std::string> path;
    bool writable;
    if (long status = Resolve(key, &root, &path, &writable)) return status;
    Node* node = Find(root, path);
    // Values come out in the order they were first set.
    if (index >= node->values.size()) return platform::kErrorNoMoreItems;
    const auto& v = node->values[index];
    if (name) *name = v.name;
    if (type) *type = v.type;
    if (data) *data = v.data;
    return platform::kErrorSuccess;
}

long FakeRegistry::CloseKey(RegKey key) {
    // Closing a root always succeeds; closing a handle twice gives kErrorInvalidHandle the second
    // time.
    if (IsRoot(key)) return platform::kErrorSuccess;
    if (handles_.erase(key) == 0) return platform::kErrorInvalidHandle;
    return platform::kErrorSuccess;
}

}  // namespace fakes
