#include "backup/listmgmt/put_check.h"

#include "backup/engine/backup_list.h"
#include "backup/startup/form1.h"

namespace tolvane {

void PutCheck(Form1& form, bool checked) {
    AppContext& app = form.app();
    form.FillingList = true;
    // Hidden while the marks change, so the list is not redrawn row by row.
    form.List1.SetVisible(false);
    app.toolkit.DoEvents();

    if (form.List1.ListCount() > 0) {
        for (int row = 0; row < form.List1.ListCount(); ++row) {
            if (app.settings.Read("NoBackup", form.List1.List(row)).empty())
                form.List1.SetChecked(row, checked);
        }
    } else {
        form.List1.AddItem(kNoFilesToList);
    }

    form.List1.SetListIndex(-1);
    form.Check4.SetEnabled(false);
    form.Label4.SetCaption("");

    app.toolkit.DoEvents();
    form.List1.SetVisible(true);
    form.FillingList = false;
}

}  // namespace tolvane
