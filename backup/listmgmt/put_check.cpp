#include "backup/listmgmt/put_check.h"

#include <unordered_set>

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
        // The exclusions are read once: a long list would otherwise cost a registry
        // round trip per row. Value names compare without regard to case, as Windows
        // compares them.
        std::unordered_set<std::string> excluded;
        for (const auto& [name, value] : app.settings.ReadSection("NoBackup"))
            if (!value.empty()) excluded.insert(LowerPath(name));
        form.List1.BeginUpdate();
        for (int row = 0; row < form.List1.ListCount(); ++row) {
            if (excluded.count(LowerPath(form.List1.List(row))) == 0)
                form.List1.SetChecked(row, checked);
        }
        form.List1.EndUpdate();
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
