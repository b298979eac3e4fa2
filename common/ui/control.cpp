/*
 * Holds each control's state on the form's side. A setter stores its value and reports the changed
 * property to the form through Changed, which forwards it to ControlChanged. Setters of most plain
 * properties return early when nothing changes. Event handlers such as Click or Change run after
 * the state is stored. The list controls keep their rows and current row here, sorting rows with
 * the toolkit locale's case-insensitive compare. The file and folder lists fill themselves through
 * platform::Find.
 */
#include "ui/control.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "platform/files.h"
#include "ui/form.h"
#include "ui/toolkit.h"

namespace ui {

int ControlId(const std::string& name, int index) {
    // FNV-1a of "name" or "name(index)": the same number in every build and every run,
    // inside the range Windows leaves free for dialog control ids.
    std::string key = name;
    // "Label1" and "Label1(0)" hash differently, so a lone control and element 0 of an array get
    // different ids.
    if (index >= 0) key += "(" + std::to_string(index) + ")";
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 16777619u;
    }
    // The remainder 0..58999 plus 1000 gives ids 1000 through 59999.
    return static_cast<int>(hash % 59000u) + 1000;
}

Control::Control(Form& form, Kind kind, std::string name, int index, Control* container)
    : form_(form),
      kind_(kind),
      name_(std::move(name)),
      index_(index),
      id_(ControlId(name_, index)),
      container_(container) {
    // The form keeps a pointer to this control until the destructor unregisters it, so the form
    // must outlive the control.
    form_.Register(this);
}

Control::~Control() { form_.Unregister(this); }

void Control::Changed(Prop prop) { form_.ControlChanged(*this, prop); }

void Control::Move(int left, int top, int width, int height) {
    // Equal geometry reports nothing; SetFont below has no such test and always reports.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Changed(Prop::Geometry);
}

void Control::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed(Prop::Visible);
}

void Control::SetEnabled(bool enabled) {
    if (kind_ == Kind::Timer) {
        // Enabling a timer (again) starts its interval afresh, so always tell the binding.
        enabled_ = enabled;
        // The change is reported as Interval, not Enabled.
        Changed(Prop::Interval);
        return;
    }
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed(Prop::Enabled);
}

void Control::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed(Prop::Caption);
}

void Control::SetColors(Color fore, Color back) {
    if (fore == foreColor_ && back == backColor_) return;
    foreColor_ = fore;
    backColor_ = back;
    Changed(Prop::Colors);
}

void Control::SetFont(const Font& font) {
    font_ = font;
    Changed(Prop::Font);
}

void Control::SetBordered(bool bordered) {
    if (bordered == bordered_) return;
    bordered_ = bordered;
    Changed(Prop::Border);
}

void Control::SetAlignment(Align align) {
    if (align == align_) return;
    align_ = align;
    // Alignment has no property of its own and is reported as a Caption change.
    Changed(Prop::Caption);
}

void Control::SetToolTipText(const std::string& tip) {
    if (tip == toolTip_) return;
    toolTip_ = tip;
    Changed(Prop::ToolTip);
}

void Control::SetFocus() {
    // Before the form is loaded, the request is dropped.
    if (form_.Loaded()) form_.toolkit().SetFocus(*this);
}

// --- Buttons and boxes ---

void CommandButton::PerformClick() {
    // A disabled button or a missing handler makes this do nothing.
    if (Enabled() && Click) Click();
}

void CheckBox::SetValue(int value) {
    if (value == value_) return;
    value_ = value;
    Changed(Prop::Value);
    // Click runs only when the value really changed.
    if (Click) Click();
}

void CheckBox::PerformClick() {
    // 1 becomes 0, and any other value (0, 2, ...) becomes 1.
    if (Enabled()) SetValue(value_ == 1 ? 0 : 1);
}

void OptionButton::SetValue(bool value) {
    if (!value) {
        // Clearing never runs Click.
        ClearQuietly();
        return;
    }
    // The form hears about the selection before this button's own value changes.
    form().SelectOption(*this);
    if (!value_) {
        value_ = true;
        Changed(Prop::Value);
    }
    // Selecting runs the click handler even when the button was selected already: the
    // program relies on it to set up what depends on the choice.
    if (Click) Click();
}

void OptionButton::ClearQuietly() {
    if (!value_) return;
    value_ = false;
    Changed(Prop::Value);
}

void TextBox::SetText(const std::string& text) {
    if (text == Text()) return;
    SetCaption(text);
    // Change runs only for a different text.
    if (Change) Change();
}

void TextBox::Type(const std::string& text) {
    // A MaxLength of 0 or less means no limit; with MaxLength 5, typing "abcdefg" sets "abcde".
    if (MaxLength > 0 && text.size() > static_cast<size_t>(MaxLength))
        SetText(text.substr(0, static_cast<size_t>(MaxLength)));
    else
        SetText(text);
}

void ComboBox::SetText(const std::string& text) {
    if (text == Text()) return;
    SetCaption(text);
    if (Change) Change();
}

void ComboBox::AddItem(const std::string& item) {
    items_.push_back(item);
    Changed(Prop::Items);
}

void ComboBox::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed(Prop::Items);
}

void ComboBox::UserChoose(int row) {
    // at() throws std::out_of_range for a bad row. Click runs even when the chosen text equals the
    // current one.
    SetCaption(items_.at(static_cast<size_t>(row)));
    if (Click) Click();
}

// --- Lists ---

namespace {

// Where a new row goes in rows kept in the locale's case-insensitive order: after the
// equal ones already there. Lists are mostly filled in order (the list file is written
// sorted), so the end is tried first with one comparison.
template <typename Rows, typename TextOf>
size_t SortedPosition(platform::Locale& locale, const Rows& rows, const std::string& text,
                      TextOf textOf) {
    // ">= 0" sends an equal text to the end. Example: rows "a", "c" and a new "B" fail the end
    // test, and upper_bound then returns 1.
    if (rows.empty() || locale.CompareNoCase(text, textOf(rows.back())) >= 0) return rows.size();
    const auto at = std::upper_bound(rows.begin(), rows.end(), text,
                                     [&](const std::string& a, const auto& row) {
                                         return locale.CompareNoCase(a, textOf(row)) < 0;
                                     });
    return static_cast<size_t>(at - rows.begin());
}

// The current row after a row was inserted at or removed from `row`.
int CurrentAfterInsert(int current, int row) { return current >= row ? current + 1 : current; }
int CurrentAfterRemove(int current, int row) {
    // Removing the current row leaves no current row.
    if (current == row) return -1;
    return current > row ? current - 1 : current;
}

}  // namespace

int ListBox::AddItem(const std::string& item) {
    const size_t at =
        Sorted ? SortedPosition(form().toolkit().locale(), rows_, item,
                                [](const std::string& row) -> const std::string& { return row; })
               : rows_.size();
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), item);
    listIndex_ = CurrentAfterInsert(listIndex_, static_cast<int>(at));
    // Remembers where the row went for the RowAdded report.
    addedRow_ = static_cast<int>(at);
    Changed(Prop::RowAdded);
    return static_cast<int>(at);
}

void ListBox::RemoveItem(int row) {
    rows_.erase(rows_.begin() + row);
    listIndex_ = CurrentAfterRemove(listIndex_, row);
    Changed(Prop::Items);
}

void ListBox::Clear() {
    rows_.clear();
    listIndex_ = -1;
    Changed(Prop::Items);
}

void ListBox::SetListIndex(int row) {
    // A row out of range becomes -1. ListIndex is reported even when unchanged, and Click runs
    // only for a real row.
    if (row < -1 || row >= ListCount()) row = -1;
    listIndex_ = row;
    Changed(Prop::ListIndex);
    if (row >= 0 && Click) Click();
}

void CheckList::RowsChanged(Prop prop) {
    // Between BeginUpdate and EndUpdate, reports collapse into one Items report at the end.
    if (updateDepth_ > 0)
        pendingUpdate_ = true;
    else
        Changed(prop);
}

int CheckList::AddItem(const std::string& text) {
    const size_t at = SortedPosition(form().toolkit().locale(), rows_, text,
                                     [](const Row& row) -> const std::string& { return row.text; });
    // Rows always go in sorted and start unchecked.
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), Row{text, false});
    listIndex_ = CurrentAfterInsert(listIndex_, static_cast<int>(at));
    RowsChanged(Prop::Items);
    return static_cast<int>(at);
}

void CheckList::AddItems(std::vector<std::string> texts) {
    if (texts.empty()) return;
    platform::Locale& locale = form().toolkit().locale();
    const auto less = [&](const std::string& a, const std::string& b) {
        return locale.CompareNoCase(a, b) < 0;
    };
    // A list file is written sorted and then grows at its end: only the part after the
    // sorted run needs sorting. Both steps are stable, so equal texts keep their order.
    const auto sortedEnd = std::is_sorted_until(texts.begin(), texts.end(), less);
    if (sortedEnd != texts.end()) {
        std::stable_sort(sortedEnd, texts.end(), less);
        std::inplace_merge(texts.begin(), sortedEnd, texts.end(), less);
    }

    std::vector<Row> merged;
    merged.reserve(rows_.size() + texts.size());
    int current = -1;
    size_t old = 0, added = 0;
    // A two-way merge of old and new rows that follows the current row to its new place; with no
    // current row, current stays -1.
    while (old < rows_.size() || added < texts.size()) {
        // A row already there stays in front of new ones equal to it.
        const bool takeOld =
            added == texts.size() || (old < rows_.size() && !less(texts[added], rows_[old].text));
        if (takeOld) {
            if (static_cast<int>(old) == listIndex_) current = static_cast<int>(merged.size());
            merged.push_back(std::move(rows_[old++]));
        } else {
            // Old rows move over with their checks; new rows come unchecked.
            merged.push_back(Row{std::move(texts[added++]), false});
        }
    }
    rows_ = std::move(merged);
    listIndex_ = current;
    RowsChanged(Prop::Items);
}

void CheckList::RemoveItem(int row) {
    rows_.erase(rows_.begin() + row);
    listIndex_ = CurrentAfterRemove(listIndex_, row);
    RowsChanged(Prop::Items);
}

void CheckList::Clear() {
    rows_.clear();
    listIndex_ = -1;
    RowsChanged(Prop::Items);
}

void CheckList::SetChecked(int row, bool checked) {
    auto& r = rows_.at(static_cast<size_t>(row));
    if (r.checked == checked) return;
    r.checked = checked;
    RowsChanged(Prop::ItemCheck);
    // ItemCheck runs after the report, and only on a real change.
    if (ItemCheck) ItemCheck(row);
}

void CheckList::SetListIndex(int row) {
    if (row < -1 || row >= ListCount()) row = -1;
    listIndex_ = row;
    RowsChanged(Prop::ListIndex);
    if (row >= 0 && Click) Click();
}

void CheckList::UserToggle(int row) { SetChecked(row, !Checked(row)); }

void CheckList::BeginUpdate() { ++updateDepth_; }

void CheckList::EndUpdate() {
    if (updateDepth_ == 0) return;
    // Only the outermost EndUpdate with something pending reports; an EndUpdate without
    // BeginUpdate is ignored.
    if (--updateDepth_ > 0 || !pendingUpdate_) return;
    pendingUpdate_ = false;
    Changed(Prop::Items);
}

namespace {

// `folder` + "\" + `name`, without doubling the backslash of a root such as "c:\".
std::string JoinPath(const std::string& folder, const std::string& name) {
    // "c:\" + "x" gives "c:\x"; "c:\dir" + "x" gives "c:\dir\x".
    if (!folder.empty() && folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

void SortNoCase(platform::Locale& locale, std::vector<std::string>* names) {
    // The stable sort keeps names that differ only in case in the order they were found.
    std::stable_sort(names->begin(), names->end(), [&](const std::string& a, const std::string& b) {
        return locale.CompareNoCase(a, b) < 0;
    });
}

}  // namespace

void FileList::Refresh() {
    files_.clear();
    std::vector<platform::FindData> found;
    const auto filter =
        (ShowHidden || ShowSystem) ? platform::FindFilter::Everything : platform::FindFilter::Files;
    platform::Find(form().toolkit().files(), JoinPath(Path, Pattern), filter, &found);
    for (const auto& entry : found) {
        if (entry.attributes & platform::kAttrDirectory) continue;
        // A name the ANSI code page cannot hold reaches no file; it is not offered.
        if (entry.nameLost) continue;
        if ((entry.attributes & platform::kAttrHidden) && !ShowHidden) continue;
        if ((entry.attributes & platform::kAttrSystem) && !ShowSystem) continue;
        files_.push_back(entry.name);
    }
    SortNoCase(form().toolkit().locale(), &files_);
    Changed(Prop::Items);
}

// --- Drives and folders ---

namespace {

char DriveLetter(const std::string& text) {
    return text.empty() ? '\0'
                        : static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
}

}  // namespace

void DriveList::SetDrives(const std::vector<std::string>& drives) {
    const std::string current = Drive();
    drives_ = drives;
    listIndex_ = -1;
    // Drives match by lowercased first letter, and the last match wins. With no match, or no
    // current drive, the first drive is taken. No Change runs here.
    for (size_t i = 0; i < drives_.size(); ++i)
        if (!current.empty() && DriveLetter(drives_[i]) == DriveLetter(current))
            listIndex_ = static_cast<int>(i);
    if (listIndex_ < 0 && !drives_.empty()) listIndex_ = 0;
    Changed(Prop::Items);
}

std::string DriveList::Drive() const {
    // Empty when there are no drives.
    return listIndex_ < 0 ? std::string() : drives_[static_cast<size_t>(listIndex_)];
}

bool DriveList::SetDrive(const std::string& drive) {
    const char letter = DriveLetter(drive);
    for (size_t i = 0; i < drives_.size(); ++i) {
        if (DriveLetter(drives_[i]) != letter) continue;
        // Returns true even when the drive is current already; UserChoose then skips Change.
        UserChoose(static_cast<int>(i));
        return true;
    }
    return false;
}

void DriveList::UserChoose(int row) {
    if (row < 0 || row >= ListCount() || row == listIndex_) return;
    listIndex_ = row;
    Changed(Prop::ListIndex);
    if (Change) Change();
}

void DirList::SetPath(const std::string& path) {
    std::string normal = path;
    // "c:" becomes "c:\", and "c:\dir\\" becomes "c:\dir"; a three-character root such as "c:\" is
    // left as it is.
    if (normal.size() == 2 && normal[1] == ':') normal += '\\';
    while (normal.size() > 3 && normal.back() == '\\') normal.pop_back();
    const bool changed = normal != path_;
    path_ = normal;
    Refresh();
    // The folder is read again every time, but Change runs only for a new path.
    if (changed && Change) Change();
}

void DirList::Refresh() {
    subFolders_.clear();
    listIndex_ = -1;
    std::vector<platform::FindData> found;
    const auto filter =
        ShowHidden ? platform::FindFilter::Everything : platform::FindFilter::FilesAndFolders;
    platform::Find(form().toolkit().files(), JoinPath(path_, "*.*"), filter, &found);
    std::vector<std::string> names;
    for (const auto& entry : found) {
        if (!(entry.attributes & platform::kAttrDirectory)) continue;
        // "." and ".." are dropped, along with names the code page lost.
        if (entry.name == "." || entry.name == ".." || entry.nameLost) continue;
        names.push_back(entry.name);
    }
    SortNoCase(form().toolkit().locale(), &names);
    // Rows hold full paths, sorted by folder name.
    for (const auto& name : names) subFolders_.push_back(JoinPath(path_, name));
    Changed(Prop::Items);
}

const std::string& DirList::List(int row) const {
    // Row -1 stands for the folder itself.
    if (row == -1) return path_;
    return subFolders_.at(static_cast<size_t>(row));
}

void DirList::SetListIndex(int row) {
    // Unlike the lists above, this runs no Click.
    if (row < -1 || row >= ListCount()) row = -1;
    listIndex_ = row;
    Changed(Prop::ListIndex);
}

// --- The rest ---

void ProgressBar::SetValue(int value) {
    if (value == value_) return;
    value_ = value;
    Changed(Prop::Value);
}

void Timer::SetInterval(int milliseconds) {
    // Reported even when the interval is unchanged.
    interval_ = milliseconds;
    Changed(Prop::Interval);
}

bool FileDialog::ShowOpen() { return form().toolkit().ShowOpen(*this); }

}  // namespace ui
