#include "ui/form.h"

#include <algorithm>
#include <stdexcept>

#include "ui/toolkit.h"

namespace ui {

namespace {

std::string Describe(const Control& control) {
    if (control.Index() < 0) return control.Name();
    return control.Name() + "(" + std::to_string(control.Index()) + ")";
}

}  // namespace

Form::Form(Toolkit& toolkit, std::string name) : toolkit_(toolkit), name_(std::move(name)) {}

Form::~Form() {
    // A form that goes while its window is up takes the window with it; no event runs.
    // (A form with controls has done so already, when its first control went.)
    if (loaded_) toolkit_.DestroyWindowFor(*this);
}

void Form::Register(Control* control) {
    // Two controls with one id would make the outside driver and the binding's message
    // routing pick the wrong one: refuse the form outright.
    for (const Control* other : controls_) {
        if (other->Id() == control->Id())
            throw std::logic_error("form " + name_ + ": controls " + Describe(*other) + " and " +
                                   Describe(*control) + " share the id " +
                                   std::to_string(control->Id()));
    }
    controls_.push_back(control);
}

void Form::Unregister(Control* control) {
    if (loaded_) {
        toolkit_.DestroyWindowFor(*this);
        MarkLoaded(false);
        MarkVisible(false);
    }
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void Form::ControlChanged(Control& control, Prop prop) {
    // Before the window exists the binding reads everything when it makes it.
    if (loaded_) toolkit_.Update(control, prop);
}

void Form::Load() {
    if (loaded_) return;
    toolkit_.CreateWindowFor(*this);
    MarkLoaded(true);
    if (OnLoad) OnLoad();
}

void Form::Show() {
    Load();
    // Visible before the window comes up: its activation runs handlers that ask.
    MarkVisible(true, WindowState::Normal);
    toolkit_.ShowWindowFor(*this);
}

void Form::Hide() {
    Load();
    MarkVisible(false, state_);
    toolkit_.HideWindowFor(*this);
}

bool Form::Unload(UnloadMode mode) {
    if (!loaded_) return true;
    bool cancel = false;
    if (OnUnload) OnUnload(mode, cancel);
    if (cancel || !loaded_) return !loaded_;
    toolkit_.DestroyWindowFor(*this);
    MarkLoaded(false);
    MarkVisible(false);
    return true;
}

void Form::SetCaption(const std::string& caption) {
    Caption = caption;
    if (loaded_) toolkit_.UpdateForm(*this);
}

int Form::Left() const { return loaded_ ? toolkit_.WindowPosition(*this).left : 0; }

int Form::Top() const { return loaded_ ? toolkit_.WindowPosition(*this).top : 0; }

void Form::MoveTo(int left, int top) {
    if (loaded_) toolkit_.MoveWindowFor(*this, left, top);
}

Control* Form::FindControl(const std::string& name, int index) const {
    for (Control* control : controls_)
        if (control->Name() == name && control->Index() == index) return control;
    return nullptr;
}

platform::Handle Form::Handle() const { return loaded_ ? toolkit_.WindowHandle(*this) : 0; }

void Form::SelectOption(OptionButton& chosen) {
    for (Control* control : controls_) {
        if (control == &chosen || control->kind() != Kind::OptionButton) continue;
        if (control->Container() != chosen.Container()) continue;
        static_cast<OptionButton*>(control)->ClearQuietly();
    }
}

}  // namespace ui
