#pragma once
// What a contract test needs from the side it runs on: the fakes on the host, the real
// Win32 calls under Wine. Each side implements MakeEnv() in its own folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace contract {

class Env {
public:
    virtual ~Env() = default;
    virtual platform::Platform Os() = 0;
    // A new empty folder on a fixed drive, without a trailing backslash.
    virtual std::string ScratchFolder() = 0;
    // A mapped network drive that can be written to, and a letter that is not in use.
    virtual char NetworkDrive() = 0;
    virtual char UnusedDrive() = 0;
    // The command line of a program that runs `milliseconds` and ends with `exitCode`.
    virtual std::string ChildCommand(unsigned milliseconds, unsigned exitCode) = 0;
    // Holds the file open without sharing, as another program would, until released.
    virtual void HoldOpen(const std::string& path) = 0;
    virtual void Release(const std::string& path) = 0;
    // Whether the read-only attribute keeps a file from being written. Windows always
    // keeps it; Wine run as root does not (root may write any file).
    virtual bool ReadOnlyEnforced() = 0;
    // Whether a hidden or system file refuses to be replaced by a plain one (CreateFile
    // with CREATE_ALWAYS, CopyFile). Windows refuses, as documented; Wine does not.
    virtual bool HiddenTargetsProtected() = 0;
    // A symbolic link (or junction) at `link` to the folder `target`. False when this
    // system will not make one for us.
    virtual bool MakeFolderLink(const std::string& link, const std::string& target) = 0;
    // A file in `folder` named in letters the ANSI code page has no place for (Chinese on
    // a Western system): the name a search shows for it, or empty when the code page
    // holds them.
    virtual std::string MakeFileNamedOutsideCodePage(const std::string& folder) = 0;
    // A new empty folder on a drive whose volume query names `fileSystem` ("NTFS", "FAT",
    // "FAT32", "exFAT", as Windows spells them), or empty when this side has no such drive
    // at hand. The fakes have one of each; the real side looks at ScratchFolder's drive only.
    virtual std::string ScratchFolderOn(const std::string& fileSystem) = 0;
    // Takes away the links and such files made above, which the ANSI calls cannot.
    virtual void RemoveMadeEntries() {}
};

std::unique_ptr<Env> MakeEnv();

// Removes a folder and all it holds through the boundary (attributes cleared first).
inline void RemoveTree(platform::FileSystem& fs, const std::string& folder) {
    std::vector<platform::FindData> entries;
    fs.FindAll(folder + "\\*", &entries);
    for (const auto& entry : entries) {
        if (entry.name == "." || entry.name == "..") continue;
        const std::string path = folder + "\\" + entry.name;
        // A link is taken away itself, never followed: it may lead back up.
        if (entry.attributes & platform::kAttrReparsePoint) {
            fs.RemoveDirectory(path);
            continue;
        }
        fs.SetAttributes(path, entry.attributes & platform::kAttrDirectory
                                   ? platform::kAttrDirectory
                                   : platform::kAttrNormal);
        if (entry.attributes & platform::kAttrDirectory)
            RemoveTree(fs, path);
        else
            fs.DeleteFile(path);
    }
    fs.RemoveDirectory(folder);
}

// One environment and one scratch folder per test.
class ContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = MakeEnv();
        dir = env->ScratchFolder();
    }
    void TearDown() override {
        env->RemoveMadeEntries();
        for (const auto& folder : moreFolders_) RemoveTree(Os().files, folder);
        RemoveTree(Os().files, dir);
        env.reset();
    }
    platform::Platform Os() { return env->Os(); }
    std::string Path(const std::string& name) const { return dir + "\\" + name; }
    // Env::ScratchFolderOn, taken away with the test's own folder.
    std::string ScratchFolderOn(const std::string& fileSystem) {
        const std::string folder = env->ScratchFolderOn(fileSystem);
        if (!folder.empty()) moreFolders_.push_back(folder);
        return folder;
    }

    std::unique_ptr<Env> env;
    std::string dir;

private:
    std::vector<std::string> moreFolders_;
};

}  // namespace contract
