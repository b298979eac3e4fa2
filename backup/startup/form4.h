#pragma once
// The About window: name, version and description over a picture; "OK" hides it.
#include "ui/control.h"
#include "ui/form.h"

namespace tolvane {

class Form4 : public ui::Form {
public:
    explicit Form4(ui::Toolkit& toolkit);

    ui::Label Label4;  // Label4(0): the product name
    ui::Label Label6;  // the version text
    ui::Label Label3;  // Label3(1): the description
    ui::CommandButton Command3;
};

}  // namespace tolvane
