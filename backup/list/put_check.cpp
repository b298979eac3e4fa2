#include "backup/list/put_check.h"

#include "backup/list/backup_list.h"

namespace tolvane {

void PutCheck(ListRows& view, StatusLines& status, Exclusions& exclusions, platform::UiHooks& ui,
              bool checked) {
    view.SetFillingList(true);
    // Hidden while the marks change, so the list is not redrawn row by row.
    view.SetListVisible(false);
    ui.DoEvents();

    if (view.RowCount() > 0) {
        // One registry read for the whole list, not one per row.
        exclusions.Reload();
        view.BeginRowUpdate();
        for (int row = 0; row < view.RowCount(); ++row)
            if (!exclusions.HasEntry(view.Row(row))) view.SetRowChecked(row, checked);
        view.EndRowUpdate();
    } else {
        view.AddRow(kNoFilesToList);
    }

    view.SetCurrentRow(-1);
    status.EnableDeleteOriginal(false);
    status.ShowRowStatus("", ui::kWhite);

    ui.DoEvents();
    view.SetListVisible(true);
    view.SetFillingList(false);
}

}  // namespace tolvane
