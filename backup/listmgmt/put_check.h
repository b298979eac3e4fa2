#pragma once
// Setting the check marks of the main list from the exclusions of section "NoBackup".

namespace tolvane {

class Form1;

// Every row without an exclusion gets the mark `checked`; rows with one keep theirs. An
// empty list gets the placeholder row. Then no row is current, Check4 is disabled and
// the status line emptied. FillingList is set while it works, so the item-check
// handler stores nothing meanwhile, and cleared at the end.
void PutCheck(Form1& form, bool checked);

}  // namespace tolvane
