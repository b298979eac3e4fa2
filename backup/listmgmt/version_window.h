#pragma once
// The window that asks which copy of one file a restore brings back: its current backup
// copy or one of its previous versions, each shown with its date, time and size, newest
// first. Modal: the main window waits for the answer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backup/core/app_context.h"
#include "ui/control.h"
#include "ui/form.h"

namespace tolvane {

inline constexpr char kVersionWindowCaption[] = "Restore a previous version";
inline constexpr char kCurrentCopyText[] = "Current backup copy";

// A copy the window offers.
struct RestorableCopy {
    std::string path;
    platform::FileTime lastWrite;
    std::uint64_t size = 0;
    bool current = false;  // the backup copy itself, not a version
};

class VersionWindow : public ui::Form {
public:
    explicit VersionWindow(AppContext& app);

    ui::Label Label1;  // what is asked, with the file's name
    ui::ListBox List1;  // the copies, newest first
    std::array<ui::CommandButton, 2> Command1;  // (0) "Restore", (1) "Cancel"

    // Shows `copies` of `source` with the first one chosen and waits for the user: the
    // index of the copy to restore, or -1 for none (Cancel, Escape, the close box).
    int Choose(const std::string& source, const std::vector<RestorableCopy>& copies);

    // A row as the list shows it: "Current backup copy, 1/15/2024 8:00:00 AM, 12 KB".
    std::string RowText(const RestorableCopy& copy) const;

private:
    void Answer(int chosen);

    AppContext& app_;
    int chosen_ = -1;
    bool focusList_ = false;
};

}  // namespace tolvane
