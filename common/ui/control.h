#pragma once
// Controls as plain objects. A form owns its controls as members; each control keeps
// its properties and raises its events through std::function members the form wires
// in its constructor. A binding (real windows, or the headless one of the tests) is
// told of every property change so it can keep its own view in step.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class Form;
class Toolkit;

using Color = std::uint32_t;  // 0x00BBGGRR, as Windows keeps colours

// A few colours the windows use.
constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kGreen = 0x00FF00;
constexpr Color kPaleYellow = 0xC0FFFF;
constexpr Color kDarkRed = 0x000080;
// Stand-ins for the system's colours, resolved by the binding.
constexpr Color kSysButtonFace = 0x8000000F;
constexpr Color kSysWindow = 0x80000005;
constexpr Color kSysWindowText = 0x80000008;
constexpr Color kSysButtonText = 0x80000012;

struct Font {
    std::string name = "MS Sans Serif";
    double points = 8;  // half points occur (19.5)
    bool bold = false;
    bool italic = false;
};

enum class Kind {
    Label,
    Frame,
    CommandButton,
    CheckBox,
    OptionButton,
    TextBox,
    ComboBox,
    ListBox,
    CheckList,
    FileList,
    DriveList,
    DirList,
    ProgressBar,
    Picture,
    Timer,
    FileDialog,
};

enum class Align { Left, Right, Center };

// What changed, so a binding updates only that.
enum class Prop {
    Caption,  // caption or text
    Geometry,
    Visible,
    Enabled,
    Colors,
    Font,
    Border,
    ToolTip,
    Value,      // check box / option button / progress value
    Items,      // list or combo rows changed (count, texts): the rows are shown afresh
    RowAdded,   // one row was added to a list box, at ListBox::AddedRow()
    ItemCheck,  // a check mark of a list row
    ListIndex,
    Interval,  // timer interval or enabled
    Focus,
};

// The stable control id a control gets in its window: the same for a name and index
// in every build, so an outside driver can find a control by name.
int ControlId(const std::string& name, int index = -1);

class Control {
public:
    // `container` is the frame the control sits in (option buttons group by container).
    Control(Form& form, Kind kind, std::string name, int index = -1, Control* container = nullptr);
    // Leaves the form's list (a form's window goes first when it is still up).
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& form() const { return form_; }
    Kind kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    int Index() const { return index_; }  // -1 outside a control array
    int Id() const { return id_; }
    Control* Container() const { return container_; }

    // Geometry in twips, relative to the form's client area (not to the container).
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Move(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Caption of labels, buttons, boxes and frames; the text of text and combo boxes.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    Color ForeColor() const { return foreColor_; }
    Color BackColor() const { return backColor_; }
    void SetColors(Color fore, Color back);
    const Font& GetFont() const { return font_; }
    void SetFont(const Font& font);
    bool Bordered() const { return bordered_; }
    void SetBordered(bool bordered);
    Align Alignment() const { return align_; }
    void SetAlignment(Align align);
    const std::string& ToolTipText() const { return toolTip_; }
    void SetToolTipText(const std::string& tip);

    void SetFocus();

protected:
    void Changed(Prop prop);

private:
    Form& form_;
    Kind kind_;
    std::string name_;
    int index_;
    int id_;
    Control* container_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
    std::string caption_;
    Color foreColor_ = kSysButtonText, backColor_ = kSysButtonFace;
    Font font_;
    bool bordered_ = false;
    Align align_ = Align::Left;
    std::string toolTip_;
};

class Label : public Control {
public:
    Label(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::Label, std::move(name), index, container) {}
};

class Frame : public Control {
public:
    Frame(Form& form, std::string name, int index = -1)
        : Control(form, Kind::Frame, std::move(name), index, nullptr) {}
};

class CommandButton : public Control {
public:
    CommandButton(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::CommandButton, std::move(name), index, container) {}
    std::function<void()> Click;
    bool Default = false;  // answers Enter
    bool Cancel = false;   // answers Escape
    void PerformClick();   // as a user click: raises Click when enabled
};

// A check box: Value 0 unchecked, 1 checked. Setting a different value raises Click,
// as a user's click does.
class CheckBox : public Control {
public:
    CheckBox(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::CheckBox, std::move(name), index, container) {}
    std::function<void()> Click;
    int Value() const { return value_; }
    void SetValue(int value);
    void PerformClick();  // as a user click: toggles, then Click

private:
    int value_ = 0;
};

// An option button. Selecting one clears the others of the same container and raises
// its Click (also when the program selects it).
class OptionButton : public Control {
public:
    OptionButton(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::OptionButton, std::move(name), index, container) {}
    std::function<void()> Click;
    bool Value() const { return value_; }
    void SetValue(bool value);
    void PerformClick() {
        if (Enabled()) SetValue(true);
    }

private:
    friend class Form;
    void ClearQuietly();
    bool value_ = false;
};

// A text box; Change is raised whenever the text changes, by the user or the program.
class TextBox : public Control {
public:
    TextBox(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::TextBox, std::move(name), index, container) {}
    std::function<void()> Change;
    const std::string& Text() const { return Caption(); }
    void SetText(const std::string& text);
    int MaxLength = 0;  // 0: no limit
    // As typed by the user: cut to MaxLength.
    void Type(const std::string& text);
};

// An editable combo box with a drop-down list.
class ComboBox : public Control {
public:
    ComboBox(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::ComboBox, std::move(name), index, container) {}
    std::function<void()> Change;
    const std::string& Text() const { return Caption(); }
    void SetText(const std::string& text);
    void AddItem(const std::string& item);
    void Clear();
    const std::vector<std::string>& Items() const { return items_; }
    std::function<void()> Click;  // an entry was picked from the drop-down list
    // As typed by the user.
    void Type(const std::string& text) { SetText(text); }
    // As the user picks entry `row` from the drop-down: the text becomes it, then Click.
    void UserChoose(int row);

private:
    std::vector<std::string> items_;
};

// A plain list box (optionally sorted by the form's comparer).
class ListBox : public Control {
public:
    ListBox(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::ListBox, std::move(name), index, container) {}
    std::function<void()> Click;
    bool Sorted = false;
    // The row it went to. The view is told of that row alone: a list that grows row by
    // row while it is shown costs one row each, not the whole list each.
    int AddItem(const std::string& item);
    void RemoveItem(int row);
    void Clear();
    int ListCount() const { return static_cast<int>(rows_.size()); }
    const std::string& List(int row) const { return rows_.at(static_cast<size_t>(row)); }
    int ListIndex() const { return listIndex_; }
    void SetListIndex(int row);
    // The row the last AddItem put in (what Prop::RowAdded tells of).
    int AddedRow() const { return addedRow_; }

private:
    std::vector<std::string> rows_;
    int listIndex_ = -1;
    int addedRow_ = -1;
};

// The sorted list with a check box per row. Rows live here, sorted in the locale's
// case-insensitive order (the form's comparer); the real control is a virtual view of
// them, so the list takes as many rows as there is memory for.
class CheckList : public Control {
public:
    CheckList(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::CheckList, std::move(name), index, container) {}
    std::function<void(int row)> ItemCheck;  // after a row's mark changed
    std::function<void()> Click;             // the current row was chosen

    // Adds a row at its sorted place, after the rows equal to it (unchecked); its index.
    int AddItem(const std::string& text);
    // Adds many rows at once, unchecked, with the very order that adding them one by one
    // in the given order would give; sorted once and merged in, so a long list costs
    // n log n comparisons instead of n moves per row, and the view is told once.
    void AddItems(std::vector<std::string> texts);
    void RemoveItem(int row);
    void Clear();
    int ListCount() const { return static_cast<int>(rows_.size()); }
    const std::string& List(int row) const { return rows_.at(static_cast<size_t>(row)).text; }
    bool Checked(int row) const { return rows_.at(static_cast<size_t>(row)).checked; }
    // Sets a row's mark; raises ItemCheck when it changed.
    void SetChecked(int row, bool checked);
    int ListIndex() const { return listIndex_; }
    void SetListIndex(int row);  // raises Click
    // As a user's click on a row's check box / on a row. A mouse click on a row's box
    // is both, in that order: the mark changes (ItemCheck), then the row becomes current
    // (Click).
    void UserToggle(int row);
    void UserSelect(int row) { SetListIndex(row); }

    // Many adds in a row: the view is told the new count once, at EndUpdate.
    void BeginUpdate();
    void EndUpdate();

private:
    struct Row {
        std::string text;
        bool checked = false;
    };
    void RowsChanged(Prop prop);
    std::vector<Row> rows_;
    int listIndex_ = -1;
    int updateDepth_ = 0;
    bool pendingUpdate_ = false;
};

// The hidden file list of one folder (hidden and system files included when asked).
class FileList : public Control {
public:
    FileList(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::FileList, std::move(name), index, container) {}
    std::string Path;
    std::string Pattern = "*.*";
    bool ShowHidden = false;
    bool ShowSystem = false;
    // Re-reads the folder through the toolkit's file system.
    void Refresh();
    int ListCount() const { return static_cast<int>(files_.size()); }
    const std::string& List(int row) const { return files_.at(static_cast<size_t>(row)); }

private:
    std::vector<std::string> files_;
};

// The drive list: one entry per drive, as "c: [label]" (the form gives the entries).
// Drive is the current entry's text.
class DriveList : public Control {
public:
    DriveList(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::DriveList, std::move(name), index, container) {}
    std::function<void()> Change;  // the current drive changed
    void SetDrives(const std::vector<std::string>& drives);
    int ListCount() const { return static_cast<int>(drives_.size()); }
    const std::string& List(int row) const { return drives_.at(static_cast<size_t>(row)); }
    int ListIndex() const { return listIndex_; }
    // The current entry ("c: [label]"); empty when there is none.
    std::string Drive() const;
    // Makes current the entry of the drive letter `drive` starts with ("c", "c:", "C:\x");
    // raises Change when the current entry changed. False when no entry has that letter.
    bool SetDrive(const std::string& drive);
    void UserChoose(int row);  // as the user picks an entry

private:
    std::vector<std::string> drives_;
    int listIndex_ = -1;
};

// The folder list: a folder (Path) and its immediate sub folders, read through the
// toolkit's file system and sorted without regard to case. A drive's root is kept as
// "c:\", every other folder without a trailing backslash.
class DirList : public Control {
public:
    DirList(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::DirList, std::move(name), index, container) {}
    std::function<void()> Change;  // Path changed
    bool ShowHidden = false;       // list hidden and system folders too
    const std::string& Path() const { return path_; }
    // Goes to `path` and re-reads its sub folders; raises Change when the path changed.
    void SetPath(const std::string& path);
    void Refresh();  // re-reads the sub folders of Path
    // The sub folders as full paths; List(-1) is Path itself.
    int ListCount() const { return static_cast<int>(subFolders_.size()); }
    const std::string& List(int row) const;
    int ListIndex() const { return listIndex_; }  // the highlighted sub folder, or -1
    void SetListIndex(int row);
    void UserOpen(int row) { SetPath(List(row)); }  // as the user double-clicks an entry

private:
    std::string path_;
    std::vector<std::string> subFolders_;
    int listIndex_ = -1;
};

class ProgressBar : public Control {
public:
    ProgressBar(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::ProgressBar, std::move(name), index, container) {}
    int Min = 0;
    int Max = 100;
    int Value() const { return value_; }
    void SetValue(int value);

private:
    int value_ = 0;
};

// A picture stretched over its area; the picture is a resource name of the program.
class Picture : public Control {
public:
    Picture(Form& form, std::string name, int index = -1, Control* container = nullptr)
        : Control(form, Kind::Picture, std::move(name), index, container) {}
    std::string Resource;
};

// A timer: raises Tick every Interval milliseconds while enabled and its form is loaded.
class Timer : public Control {
public:
    Timer(Form& form, std::string name, int index = -1)
        : Control(form, Kind::Timer, std::move(name), index, nullptr) {
        SetVisible(false);
        SetEnabled(false);
    }
    std::function<void()> Tick;
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    void SetTimerEnabled(bool enabled) { SetEnabled(enabled); }

private:
    int interval_ = 0;
};

// The file-open dialog's settings and answer.
class FileDialog : public Control {
public:
    FileDialog(Form& form, std::string name)
        : Control(form, Kind::FileDialog, std::move(name), -1, nullptr) {
        SetVisible(false);
    }
    std::string DialogTitle;
    std::string Filter;  // "Text (*.txt)|*.txt|All files (*.*)|*.*"
    std::string InitDir;
    std::string FileName;  // the chosen file after ShowOpen
    // Shows the dialog; false when the user cancelled.
    bool ShowOpen();
};

}  // namespace ui
