/*
 * Sets up the not-backed-up files window: no control box, fixed border, centred.
 */
#include "backup/startup/form2.h"

namespace tolvane {

Form2::Form2(ui::Toolkit& toolkit) : ui::Form(toolkit, "Form2"), List1(*this, "List1") {
    ControlBox = false;
    Border = ui::BorderStyle::FixedSingle;
    CenterOnScreen = true;
}

}  // namespace tolvane
