#pragma once
// The window of files not backed up. For now its caption, which the start-up sets, and
// the list of those files, which the report counts.
#include "ui/control.h"
#include "ui/form.h"

namespace tolvane {

class Form2 : public ui::Form {
public:
    explicit Form2(ui::Toolkit& toolkit);

    ui::ListBox List1;  // the files of the last run that were not backed up
};

}  // namespace tolvane
