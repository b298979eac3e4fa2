/*
 * Tests FindBrowser and ShowHelp on a fake machine: a fake OS with registry, files and started
 * processes, plus a headless toolkit that records message boxes and is told beforehand which ones
 * to expect. Helpers write the .html association into HKEY_CLASSES_ROOT and check which command
 * lines were started. The table-driven tests build a fresh machine for each case, so files,
 * registry values and messages cannot carry over from one case to the next.
 */
#include "backup/report/help.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"
#include "ui/headless/headless_toolkit.h"

namespace tolvane {
namespace {

const char kIe[] = "C:\\Program Files\\Internet Explorer\\Iexplore.exe";
const char kBroken[] =
    "Unable to locate your browser. Then .html key points to invalid keys or files.";
const char kPage[] = "C:\\Tolvane\\Tolvane.htm";

class HelpTest : public ::testing::Test {
protected:
    void Associate(const std::string& command, const std::string& htmlClass = "htmlfile") {
        os.registry.PutString(platform::kHKeyClassesRoot, ".html", "", htmlClass);
        os.registry.PutString(platform::kHKeyClassesRoot, htmlClass + "\\Shell\\open\\command", "",
                              command);
    }
    // Whether a start of exactly this command line was asked for.
    bool Started(const std::string& commandLine) const {
        // Style 1 is the normal-with-focus style that ShowHelp passes; a start with any other
        // style does not count.
        for (const auto& start : os.system.Started())
            if (start.commandLine == commandLine && start.showStyle == 1) return true;
        return false;
    }

    fakes::FakeOs os;
    ui::headless::HeadlessToolkit ui{os.platform()};
    winservices::Services services{os.platform(), ui, winservices::Program::Backup};
    SettingsStore settings{os.registry};
};

TEST_F(HelpTest, FindBrowserTakesTheProgramTheAssociationNames) {
    struct Case {
        const char* name;
        std::string command;
        std::string file;  // created before the call; empty: none
        std::uint32_t attributes;
        std::string found;    // the answer
        std::string message;  // empty: none
    };
    const std::string notValid =
        "The information stored at htmlfile\\Shell\\open\\command is not valid it points to ";
    // In the Tools.exe case the first ".exe" ends right after "C:\Tools", so the candidate is
    // "C:\Tools.exe" and the message names it even though fox.exe exists. The hidden file is
    // missed by the search FindBrowser makes. "rundll32 url,OpenURL %1" holds no ".exe" at all, so
    // FindBrowser looks for Internet Explorer instead.
    const std::vector<Case> cases = {
        {"a quoted path with options",
         "\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" -nohome",
         "C:\\Program Files\\Internet Explorer\\iexplore.exe", platform::kAttrArchive,
         "C:\\Program Files\\Internet Explorer\\iexplore.exe", ""},
        {"an unquoted path with an argument, any case of .EXE", "C:\\Web\\Fox.EXE %1",
         "C:\\Web\\Fox.EXE", platform::kAttrArchive, "C:\\Web\\Fox.EXE", ""},
        {"the program is missing", "\"C:\\Web\\gone.exe\" \"%1\"", "", 0, "",
         notValid + "C:\\Web\\gone.exe"},
        {"only the first .exe counts: a folder named so cuts the path",
         "C:\\Tools.exe\\Web\\fox.exe %1", "C:\\Tools.exe\\Web\\fox.exe", platform::kAttrArchive,
         "", notValid + "C:\\Tools.exe"},
        {"a hidden program is not found by the search", "C:\\Web\\fox.exe", "C:\\Web\\fox.exe",
         platform::kAttrHidden, "", notValid + "C:\\Web\\fox.exe"},
        {"a name with wildcards is no exact name", "C:\\Web\\*.exe %1", "C:\\Web\\fox.exe",
         platform::kAttrArchive, "", notValid + "C:\\Web\\*.exe"},
        {"no program named: Internet Explorer", "", kIe, platform::kAttrArchive, kIe, ""},
        {"no program named and no Internet Explorer", "rundll32 url,OpenURL %1", "", 0, "",
         kBroken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeOs machine;
        ui::headless::HeadlessToolkit kit{machine.platform()};
        winservices::Services svc{machine.platform(), kit, winservices::Program::Backup};
        machine.registry.PutString(platform::kHKeyClassesRoot, ".html", "", "htmlfile");
        machine.registry.PutString(platform::kHKeyClassesRoot, "htmlfile\\Shell\\open\\command", "",
                                   c.command);
        // The case's attributes decide whether FindBrowser's search sees the file; an empty name
        // creates none.
        if (!c.file.empty()) machine.files.AddFile(c.file, "MZ", {}, c.attributes);
        if (!c.message.empty()) kit.ExpectMessage(c.message);
        EXPECT_EQ(FindBrowser(svc), c.found);
        EXPECT_EQ(kit.Messages().size(), c.message.empty() ? 0u : 1u);
        for (const auto& box : kit.Messages()) {
            EXPECT_EQ(box.style, platform::kMbOk);
            EXPECT_EQ(box.title, "Tolvane");
        }
    }
}

TEST_F(HelpTest, OpensThePageWithTheBrowserQuoted) {
    Associate("\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" -nohome");
    os.files.AddFile("C:\\Program Files\\Internet Explorer\\iexplore.exe", "MZ");
    os.files.AddFile(kPage, "<html>");
    std::string shortPage;
    // The expected command quotes the browser path, which contains a blank, and passes the page's
    // short path, which is what ShowHelp uses when one exists.
    ASSERT_EQ(os.files.GetShortPathName(kPage, &shortPage), 0);
    const std::string command =
        "\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" " + shortPage;
    // In the fake, only a registered command line starts; the "does not start" case below leaves
    // its line unregistered.
    os.system.RegisterProgram(command, {});
    ShowHelp(services, settings, "C:\\Tolvane");
    EXPECT_TRUE(Started(command));
    EXPECT_TRUE(ui.Messages().empty());
}

// ShowHelp still calls FindBrowser before reading Content/Help, so the broken association's
// message appears even though the user's own browser is the one started.
TEST_F(HelpTest, TheUsersOwnBrowserWinsButTheAssociationIsStillRead) {
    os.files.AddFile(kPage, "<html>");
    os.files.AddFile("C:\\Apps\\My Browser\\mb.exe", "MZ");
    settings.Write("Content", "Help", "C:\\Apps\\My Browser\\mb.exe");
    Associate("\"C:\\Web\\gone.exe\" %1");
    std::string shortPage;
    os.files.GetShortPathName(kPage, &shortPage);
    const std::string command = "\"C:\\Apps\\My Browser\\mb.exe\" " + shortPage;
    os.system.RegisterProgram(command, {});
    ui.ExpectMessage(
        "The information stored at htmlfile\\Shell\\open\\command is not valid it points to "
        "C:\\Web\\gone.exe");
    ShowHelp(services, settings, "C:\\Tolvane");
    EXPECT_TRUE(Started(command));
}

TEST_F(HelpTest, EveryWayItCanGoWrongIsSaid) {
    struct Case {
        const char* name;
        bool page, browser, association, startable;
        const char* chosen;  // Content/Help
        std::vector<std::string> messages;
    };
    const std::string ie = kIe;
    // In "no browser anywhere" FindBrowser returns empty, so ShowHelp's message ends with the
    // blank that comes before the empty name.
    const std::vector<Case> cases = {
        {"no page", false, true, true, true, "", {"The file Tolvane.htm cannot be found."}},
        {"a broken association and no page: two messages",
         false,
         false,
         false,
         true,
         "",
         {kBroken, "The file Tolvane.htm cannot be found."}},
        {"no browser anywhere",
         true,
         false,
         false,
         true,
         "",
         {kBroken, "Unable to locate your browser "}},
        {"the chosen browser is gone",
         true,
         true,
         true,
         true,
         "C:\\Apps\\gone.exe",
         {"Unable to locate your browser C:\\Apps\\gone.exe"}},
        {"the browser does not start",
         true,
         true,
         true,
         false,
         "",
         {"Unable to start your browser " + ie}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeOs machine;
        ui::headless::HeadlessToolkit kit{machine.platform()};
        winservices::Services svc{machine.platform(), kit, winservices::Program::Backup};
        SettingsStore store(machine.registry);
        if (c.page) machine.files.AddFile(kPage, "<html>");
        if (c.browser) machine.files.AddFile(kIe, "MZ");
        // Without a program in the association, Internet Explorer is looked for.
        machine.registry.PutString(platform::kHKeyClassesRoot, ".html", "", "htmlfile");
        // Neither "" nor "nothing" contains ".exe", so both fall back to Internet Explorer;
        // whether kIe was created decides if a browser is found.
        machine.registry.PutString(platform::kHKeyClassesRoot, "htmlfile\\Shell\\open\\command", "",
                                   c.association ? "" : "nothing");
        // An empty chosen string writes no setting, so the browser FindBrowser found is kept.
        if (*c.chosen) store.Write("Content", "Help", c.chosen);
        std::string shortPage;
        machine.files.GetShortPathName(kPage, &shortPage);
        // Only Internet Explorer with the short page is made startable; the chosen-browser case
        // stops at its missing file before any start.
        if (c.startable) machine.system.RegisterProgram("\"" + ie + "\" " + shortPage, {});
        for (const auto& text : c.messages) kit.ExpectMessage(text);
        ShowHelp(svc, store, "C:\\Tolvane");
        // The broken-association case shows two boxes because FindBrowser runs, and reports,
        // before the page is checked.
        EXPECT_EQ(kit.Messages().size(), c.messages.size());
        // Told instead of started (the failed start itself aside).
        if (c.startable) {
            EXPECT_TRUE(machine.system.Started().empty());
        }
    }
}

}  // namespace
}  // namespace tolvane
