/*
 * Implements the scripted message-box fake. Answer queues replies in order, and MessageBox records
 * every box and consumes the front reply, checking the box's text when the reply carries one. The
 * destructor reports leftover replies unless AllowUnusedAnswers turned strict mode off, and
 * DoEvents only counts its calls and runs the test's hook.
 */
#include "tests/fakes/scripted_ui.h"

#include <gtest/gtest.h>

namespace fakes {

ScriptedUi::~ScriptedUi() {
    if (strict_ && !answers_.empty()) {
        ADD_FAILURE() << answers_.size() << " scripted message box answer(s) not used; the next "
                      << "expected text: \"" << answers_.front().text << "\"";
    }
}

void ScriptedUi::Answer(int button, const std::string& expectedText) {
    answers_.push_back({button, expectedText});
}

std::vector<std::string> ScriptedUi::ShownTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : shown_) texts.push_back(box.text);
    return texts;
}

int ScriptedUi::MessageBox(const std::string& text, unsigned style, const std::string& title) {
    shown_.push_back({text, style, title});
    if (answers_.empty()) {
        ADD_FAILURE() << "Unexpected message box \"" << text << "\" (title \"" << title
                      << "\", style 0x" << std::hex << style << ")";
        return platform::kIdOk;
    }
    // Copied before pop_front, because popping destroys the front element that a reference would
    // point to.
    const Scripted next = answers_.front();
    answers_.pop_front();
    if (!next.text.empty()) {
        EXPECT_EQ(next.text, text) << "message box text";
    }
    return next.button;
}

void ScriptedUi::DoEvents() {
    ++doEvents_;
    if (onDoEvents) onDoEvents();
}

}  // namespace fakes
