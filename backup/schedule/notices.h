#pragma once
// The two notices of a scheduled run: the countdown before it (Form3, which the user can
// postpone) and "Backup in progress" while it runs (Form5). Neither blocks; both are kept
// above all other windows while they are up.
#include <functional>

#include "ui/control.h"
#include "ui/form.h"

namespace tolvane {

inline constexpr char kPostponeCaption[] = "Postpone for 5 minutes";
inline constexpr char kBackupInProgress[] = "Backup in progress";

// Puts a notice up in front of every other window, or takes it down.
void ShowNotice(ui::Form& notice);
void HideNotice(ui::Form& notice);

class Form3 : public ui::Form {
public:
    explicit Form3(ui::Toolkit& toolkit);

    ui::Label Label1;            // the countdown text
    ui::CommandButton Command1;  // "Postpone for 5 minutes"

    // Told when the user postpones; the notice then goes.
    std::function<void()> Postponed;
};

class Form5 : public ui::Form {
public:
    explicit Form5(ui::Toolkit& toolkit);

    ui::Label Label1;  // "Backup in progress"
};

}  // namespace tolvane
