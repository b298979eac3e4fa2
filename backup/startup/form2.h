#pragma once
// The window of files not backed up. For now only its caption, which the start-up sets.
#include "ui/form.h"

namespace tolvane {

class Form2 : public ui::Form {
public:
    explicit Form2(ui::Toolkit& toolkit);
};

}  // namespace tolvane
