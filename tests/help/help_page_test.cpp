// The help page Tolvane.htm in a real browser: Debian's Chromium, headless, opens a copy
// of the page with a small checking script added at its end, at the size of a desktop
// window and, framed, at the width of a phone (the browser's own window is never
// narrower than 500 pixels), and prints the page back; the script's findings are read
// from it. The page's pictures (backup/report/help/) lie beside the copy as they lie beside
// the page in the program folder. Screenshots of both sizes are left in the build folder
// for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes; a file that cannot be opened gives an empty string, which is what
// SetUpTestSuite tests for the page.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Single quotes make the shell pass a path with spaces as one word.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// When set, the CHROMIUM environment variable replaces the command name, which is otherwise looked
// up on the PATH.
std::string Browser() {
    if (const char* chosen = std::getenv("CHROMIUM")) return chosen;
    return "chromium";
}

// What the script reports, one "name=value" line each.
std::map<std::string, std::string> Findings(const std::string& dom) {
    std::map<std::string, std::string> findings;
    const std::string open = "<pre id=\"help-check-result\">";
    // Only the first result block is read. With none, the map stays empty, and every test's
    // ASSERT_FALSE(findings.empty()) stops it.
    const std::size_t start = dom.find(open);
    if (start == std::string::npos) return findings;
    const std::size_t end = dom.find("</pre>", start);
    // Takes the text between the opening tag and the next </pre>; for example
    // "width=375\noverflow=0" becomes the entries width and overflow.
    std::istringstream lines(dom.substr(start + open.size(), end - start - open.size()));
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first '=', so a value may itself contain '='. Lines without one are
        // skipped, and a repeated name keeps its last value.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) findings[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return findings;
}

// Runs once the page and its pictures have loaded (or failed to) and been laid out.
const char kCheckScript[] = R"JS(
<script>
window.addEventListener('load', function () {
  var out = [];
  var root = document.documentElement;
  out.push('width=' + root.clientWidth);
  out.push('overflow=' + Math.max(0, root.scrollWidth - root.clientWidth));
  out.push('fontpx=' + parseFloat(getComputedStyle(document.body).fontSize));

  // Every in-page link lands: its target exists, and scrolling to it brings it to the
  // top of the window (or the page is as far down as it goes).
  var bad = [];
  var links = document.querySelectorAll('a[href^="#"]');
  for (var i = 0; i < links.length; i++) {
    var id = decodeURIComponent(links[i].getAttribute('href').slice(1));
    var target = document.getElementById(id);
    if (!target) { bad.push(id + ':missing'); continue; }
    target.scrollIntoView();
    var top = target.getBoundingClientRect().top;
    var atEnd = Math.ceil(window.scrollY + window.innerHeight) >= root.scrollHeight - 1;
    if (Math.abs(top) > 2 && !atEnd) bad.push(id + ':top=' + Math.round(top));
  }
  window.scrollTo(0, 0);
  out.push('links=' + links.length);
  out.push('badlinks=' + bad.join(' '));

  var toc = [];
  document.querySelectorAll('nav a').forEach(function (a) { toc.push(a.getAttribute('href')); });
  out.push('toc=' + toc.join(' '));
  var sections = [];
  document.querySelectorAll('main section').forEach(function (s) { sections.push('#' + s.id); });
  out.push('sections=' + sections.join(' '));

  // Nothing from outside the program folder: the only things loaded are the pictures of
  // the folder help/ beside the page.
  var outside = [];
  var helpFolder = new URL('help/', document.baseURI).href;
  document.querySelectorAll('[src], [srcset], link, object, embed, iframe').forEach(
      function (e) {
        if (e.tagName !== 'IMG' || e.hasAttribute('srcset') ||
            !/^help\/[A-Za-z0-9-]+\.png$/.test(e.getAttribute('src'))) outside.push(e.tagName);
      });
  performance.getEntriesByType('resource').forEach(function (r) {
    if (r.name.indexOf(helpFolder) !== 0) outside.push(r.name);
  });
  out.push('outside=' + outside.join(' '));

  // Every picture: where it is (its section), and what is wrong with it: not loaded, no
  // words for those who cannot see it, no size given before it loads, wider than the page.
  var pictures = [], badPictures = [];
  document.querySelectorAll('img').forEach(function (img) {
    var src = img.getAttribute('src');
    var section = img.closest('section');
    pictures.push((section ? '#' + section.id : '-') + '=' + src);
    var wrong = [];
    if (!img.complete || img.naturalWidth === 0) wrong.push('not loaded');
    if (!(img.getAttribute('alt') || '').trim()) wrong.push('no alt text');
    if (!img.hasAttribute('width') || !img.hasAttribute('height')) wrong.push('no width/height');
    var box = img.getBoundingClientRect();
    if (box.width > root.clientWidth || box.right > root.clientWidth + 0.5)
      wrong.push('wider than the page: ' + Math.round(box.width) + ' px');
    if (wrong.length) badPictures.push(src + ': ' + wrong.join(', '));
  });
  out.push('pictures=' + pictures.join(' '));
  out.push('badpictures=' + badPictures.join(' | '));

  var text = document.body.innerText;
  var missing = [];
  (window.HELP_PHRASES || []).forEach(function (p) { if (text.indexOf(p) < 0) missing.push(p); });
  out.push('missing=' + missing.join(' | '));

  if (window.parent !== window) {
    window.parent.postMessage(out.join('\n'), '*');
  } else {
    var pre = document.createElement('pre');
    pre.id = 'help-check-result';
    pre.textContent = out.join('\n');
    document.body.appendChild(pre);
  }
});
</script>
)JS";

// The page in a frame as wide as a phone, the findings written into the frame's parent.
std::string PhoneFrame(const std::string& page) {
    // The 375 by 812 pixel frame supplies the phone width the first test expects. The parent only
    // listens, writing whatever message arrives into a pre with the same id the checking script
    // uses itself, so Findings reads the framed and unframed runs alike.
    return "<!DOCTYPE html><html><body style=\"margin:0;background:#888\">"
           "<iframe src=\"" +
           page +
           "\" style=\"width:375px;height:812px;border:0;"
           "background:#fff\"></iframe><script>"
           "window.addEventListener('message', function (e) {"
           "  var pre = document.createElement('pre'); pre.id = 'help-check-result';"
           "  pre.textContent = e.data; document.body.appendChild(pre); });"
           "</script></body></html>";
}

// What the page must explain, in the words the program's windows use.
const std::vector<std::string> kPhrases = {
    "Update files once a day at:",
    "Update files every",
    "Update files on first boot up of the day",
    "Manually update files only",
    "Prompt me before backing up",
    "Close Tolvane after backing up",
    "Shut down computer after backing up",
    "Tolvane starts automatically",
    "Delete original file when deleting the backup file",
    "Do not prompt me before deleting a file",
    "Prompt me before backing up if the current file is older than the backup file",
    "Select file to backup",
    "Select folder to backup",
    "Include all Sub Folders",
    "Restore a file from the list below",
    "Delete backup file",
    "Update now",
    "Create Network Shutdown",
    "Unable to backup :",
    "Permission Denied",
    "File Not found :",
    "Network Drive unavailable:",
    "Backup file is newer then current file :",
    "Not enough space to back up",
    "Backup file is up to date",
    "Backup file needs updating",
    "Backup File Missing",
    "File Missing",
    "No report available.",
    "No report available yet.",
    "Shutdown.exe",
    "Uninstall.reg",
    "Close.dat",
    "The Time or Date is not valid.",
    "The file Tolvane.htm cannot be found.",
};

// All tests share one work folder: SetUpTestSuite fills it once, and each Check or screenshot
// starts a separate browser run against the files in it.
class HelpPage : public ::testing::Test {
protected:
    // TOLVANE_HELP_WORK and TOLVANE_HELP_PAGE come from the build. The work folder is emptied
    // first, so a screenshot or profile left from an earlier run cannot make RendersToAPicture
    // pass.
    static void SetUpTestSuite() {
        work_ = fs::path(TOLVANE_HELP_WORK);
        fs::remove_all(work_);
        fs::create_directories(work_);
        std::string page = ReadAll(TOLVANE_HELP_PAGE);
        ASSERT_FALSE(page.empty()) << "no help page at " << TOLVANE_HELP_PAGE;
        // Defines window.HELP_PHRASES ahead of the checking script, which reads it on load.
        // Phrases are pasted between double quotes as they are, so each must be free of double
        // quotes and backslashes; the trailing comma is allowed in a JavaScript array.
        std::string phrases = "<script>window.HELP_PHRASES = [";
        for (const auto& p : kPhrases) phrases += "\"" + p + "\",";
        phrases += "];</script>";
        // rfind picks the last </body>, so both scripts end up at the very end of the body.
        const std::size_t end = page.rfind("</body>");
        ASSERT_NE(end, std::string::npos);
        page.insert(end, phrases + kCheckScript);
        // check.html is the page with the checks added; the untouched copy Tolvane.htm is kept for
        // the screenshots. Both sit beside help/, so relative picture paths resolve as in the
        // program folder.
        std::ofstream(work_ / "check.html", std::ios::binary) << page;
        // The frame page names check.html relatively, so it must lie in the same folder.
        std::ofstream(work_ / "phone-check.html", std::ios::binary) << PhoneFrame("check.html");
        fs::copy_file(TOLVANE_HELP_PAGE, work_ / "Tolvane.htm");
        const fs::path pictures = fs::path(TOLVANE_HELP_PAGE).parent_path() / "help";
        // Copied only when present; without it, each picture shows up as "not loaded" in
        // badpictures.
        if (fs::exists(pictures)) fs::copy(pictures, work_ / "help", fs::copy_options::recursive);
        // The framed plain copy, used only for the phone screenshot.
        std::ofstream(work_ / "phone.html", std::ios::binary) << PhoneFrame("Tolvane.htm");
    }

    // Runs the browser once with a fresh profile; its standard output.
    static std::string RunBrowser(const std::string& size, const std::string& action,
                                  const fs::path& page) {
        // The counter gives each run in this process its own profile folder, so no run sees
        // another's browser state; the folder is removed once the run ends.
        static int run = 0;
        const fs::path profile = work_ / ("profile-" + std::to_string(++run));
        // timeout ends a browser that hangs after 120 seconds. The flags keep the browser off the
        // network and out of first-run work and hide scrollbars so they take no width. Error
        // output is appended to chromium.log, which leaves only the dumped page on the pipe.
        const std::string command =
            "timeout 120 " + Quote(Browser()) +
            " --headless --no-sandbox --disable-gpu --no-first-run"
            " --disable-background-networking --disable-component-update --disable-sync"
            " --hide-scrollbars --user-data-dir=" +
            Quote(profile.string()) + " --window-size=" + size + " " + action + " " +
            Quote("file://" + fs::absolute(page).string()) + " 2>>" +
            Quote((work_ / "chromium.log").string());
        std::string output;
        // If popen fails, the output stays empty and Findings returns an empty map.
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t got;
            while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
            pclose(pipe);
        }
        fs::remove_all(profile);
        return output;
    }

    // The findings at the desktop size, or in the phone frame. The time budget lets the
    // framed page's message arrive before the page is printed.
    static std::map<std::string, std::string> Check(bool phone) {
        // The phone run uses a 500-pixel window, the browser's narrowest, and gets the phone width
        // from the 375-pixel frame instead.
        return Findings(RunBrowser(phone ? "500,900" : "1280,900",
                                   "--virtual-time-budget=3000 --dump-dom",
                                   work_ / (phone ? "phone-check.html" : "check.html")));
    }

    // Set in SetUpTestSuite and read by every test and helper.
    static fs::path work_;
};

fs::path HelpPage::work_;

TEST_F(HelpPage, ReadsWellAtPhoneAndDesktopSizes) {
    struct Size {
        const char* name;
        bool phone;
        int width;
    };
    // width is the page's client width: 375 from the frame, 1280 from the desktop window, since
    // hidden scrollbars take nothing from it.
    for (const Size& size : {Size{"phone", true, 375}, Size{"desktop", false, 1280}}) {
        // Labels every failure in this pass with the size name.
        SCOPED_TRACE(size.name);
        auto findings = Check(size.phone);
        ASSERT_FALSE(findings.empty())
            << "the browser gave no findings; see " << (work_ / "chromium.log").string();
        // std::stoi throws when the entry is missing or empty, which ends the test with an
        // exception failure.
        EXPECT_EQ(std::stoi(findings["width"]), size.width);
        // overflow is scrollWidth minus clientWidth, clamped at zero, so "0" means nothing sticks
        // out sideways.
        EXPECT_EQ(findings["overflow"], "0") << "the page scrolls sideways";
        EXPECT_GE(std::stod(findings["fontpx"]), 14.0) << "the text is too small to read";
        // The script joins an empty list to "", so any text here names a link that failed.
        EXPECT_EQ(findings["badlinks"], "") << "links that do not land";
        EXPECT_EQ(findings["outside"], "")
            << "the page loads something from outside the program folder";
        EXPECT_EQ(findings["badpictures"], "");
    }
}

// Each window is shown where the page describes it. A picture that is missing from the
// folder fails here and above ("not loaded").
TEST_F(HelpPage, ShowsEachWindowWhereItIsDescribed) {
    // Picture placement is checked at the desktop size only.
    auto findings = Check(false);
    ASSERT_FALSE(findings.empty());
    for (const char* placed :
         {"#main-window=help/main-window.png", "#adding=help/folder-picker.png",
          "#versions=help/version-window.png", "#failures=help/failure-window.png",
          "#report=help/report.png", "#health=help/tray-good.png",
"#health=help/tray-attention.png"}) {
        // Padding with spaces matches whole entries of the space-joined list: " #a=x.png #b=y.png
        // " contains " #b=y.png " but not a fragment of a longer entry.
        EXPECT_NE((" " + findings["pictures"] + " ").find(std::string(" ") + placed + " "),
                  std::string::npos)
            << placed << " in " << findings["pictures"];
    }
    EXPECT_EQ(findings["badpictures"], "");
}

TEST_F(HelpPage, ContentsListEverySectionAndEveryLinkLands) {
    auto findings = Check(false);
    ASSERT_FALSE(findings.empty());
    // Both lists are space-joined in document order, so the contents must link to each section by
    // "#id", in the same order, with no other links in the nav.
    EXPECT_EQ(findings["toc"], findings["sections"]) << "contents and sections differ";
    // Counts every in-page link, not only those in the contents.
    EXPECT_GE(std::stoi(findings["links"]), 18);
    for (const char* topic :
         {"#main-window", "#schedule", "#settings", "#adding", "#restoring", "#deleting",
          "#failures", "#report", "#network-shutdown", "#uninstall"})
        EXPECT_NE(findings["toc"].find(topic), std::string::npos) << topic;
    // Lists each phrase from kPhrases absent from the page's visible text, separated by " | ".
    EXPECT_EQ(findings["missing"], "") << "not explained on the page";
}

TEST_F(HelpPage, RendersToAPicture) {
    struct Shot {
        const char *name, *size, *page;
    };
    // The phone shot uses the frame page at a 500-pixel window; the desktop shot uses the plain
    // copy directly.
    for (const Shot& s :
         {Shot{"phone", "500,830", "phone.html"}, Shot{"desktop", "1280,900", "Tolvane.htm"}}) {
        const fs::path shot = work_ / (std::string(s.name) + ".png");
        // The browser's output is ignored here; only the file it writes is judged.
        RunBrowser(s.size, "--virtual-time-budget=2000 --screenshot=" + Quote(shot.string()),
                   work_ / s.page);
        ASSERT_TRUE(fs::exists(shot)) << s.name;
        const std::string png = ReadAll(shot);
        // Bytes 1 to 3 of every PNG file's signature read "PNG".
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // A blank page compresses to almost nothing; this one has a header, boxes and text.
        EXPECT_GT(png.size(), 20000u) << shot;
    }
}

}  // namespace
