#pragma once
// Pop-up menus: a menu is a list of entries, each with a caption and a Click.
#include <functional>
#include <string>
#include <vector>

namespace ui {

class MenuItem {
public:
    MenuItem(std::string name, std::string caption)
        : name_(std::move(name)), caption_(std::move(caption)) {}
    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    bool Visible = true;
    bool Enabled = true;
    std::function<void()> Click;

private:
    std::string name_;
    std::string caption_;
};

class Menu {
public:
    Menu(std::string name, std::string caption)
        : name_(std::move(name)), caption_(std::move(caption)) {}
    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    // Entries in the order they show; the menu does not own them (they are form members).
    std::vector<MenuItem*> Items;

private:
    std::string name_;
    std::string caption_;
};

}  // namespace ui
