#pragma once
// Setting the check marks of the main list from the exclusions of section "NoBackup".
#include "backup/list/list_view.h"
#include "backup/list/exclusions.h"
#include "platform/uihooks.h"

namespace tolvane {

// Every row without an exclusion gets the mark `checked`; rows with one keep theirs. An
// empty list gets the placeholder row. Then no row is current, Check4 is disabled and
// the status line emptied. FillingList is set while it works, so the item-check
// handler stores nothing meanwhile, and cleared at the end. The exclusions are read
// again first.
void PutCheck(ListRows& view, StatusLines& status, Exclusions& exclusions, platform::UiHooks& ui,
              bool checked);
// The same for the whole view.
inline void PutCheck(ListView& view, Exclusions& exclusions, platform::UiHooks& ui, bool checked) {
    PutCheck(view, view, exclusions, ui, checked);
}

}  // namespace tolvane
