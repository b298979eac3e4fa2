#pragma once
// Message boxes answered from a script the test writes, every box recorded. A box the
// script did not expect fails the test and is answered OK; answers left over when the
// object goes away fail the test too (a box that should have come did not).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/uihooks.h"

namespace fakes {

class ScriptedUi : public platform::UiHooks {
public:
    struct Box {
        std::string text;
        unsigned style;
        std::string title;
    };

    ~ScriptedUi() override;

    // Queues the answer to the next box; with a text, that box must show exactly it.
    void Answer(int button, const std::string& expectedText = {});
    void AllowUnusedAnswers() { strict_ = false; }
    std::size_t PendingAnswers() const { return answers_.size(); }

    const std::vector<Box>& Shown() const { return shown_; }
    std::vector<std::string> ShownTexts() const;
    int DoEventsCount() const { return doEvents_; }
    // Runs inside every DoEvents, e.g. to click a button while a loop waits.
    std::function<void()> onDoEvents;

    int MessageBox(const std::string& text, unsigned style, const std::string& title) override;
    void DoEvents() override;

private:
    struct Scripted {
        int button;
        std::string text;
    };
    std::deque<Scripted> answers_;
    std::vector<Box> shown_;
    int doEvents_ = 0;
    bool strict_ = true;
};

}  // namespace fakes
