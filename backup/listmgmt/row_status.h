#pragma once
// What the main list does when the user changes a row's check mark (the exclusion is
// stored) or clicks a row (the status of its backup copy is shown).
#include <string>

#include "backup/list/list_view.h"
#include "backup/list/exclusions.h"
#include "platform/files.h"
#include "winservices/services.h"

namespace tolvane {

// The status of a row's backup copy, with the colour it is shown in.
struct RowStatus {
    std::string text;
    ui::Color color = 0;
};

inline constexpr ui::Color kStatusDarkRed = 0x0000C0;  // red 192
inline constexpr ui::Color kStatusGreen = 0x00FF00;
inline constexpr ui::Color kStatusRed = 0x0000FF;

// "File Missing", "Backup File Missing", "Backup file is up to date" or "Backup file needs
// updating" for the source `path` and its copy in `programFolder`, whose drive has the file
// system `copiesFileSystem` (its times match as a run matches them: TimeMatch).
RowStatus StatusOf(platform::FileSystem& files, const std::string& programFolder,
                   const std::string& copiesFileSystem, const std::string& path);

class RowHandlers {
public:
    RowHandlers(ListRows& rows, StatusLines& status, Exclusions& exclusions,
                platform::FileSystem& files, winservices::Services& services,
                std::string programFolder)
        : view_(rows),
          status_(status),
          exclusions_(exclusions),
          files_(files),
          services_(services),
          folder_(std::move(programFolder)) {}

    // The user changed the check mark of `row`.
    void ItemCheck(int row);
    // The user clicked a row (it is already the current row). True when a status was
    // shown (the caller then keeps the status line through the next tick).
    bool Click();

private:
    ListRows& view_;
    StatusLines& status_;
    Exclusions& exclusions_;
    platform::FileSystem& files_;
    winservices::Services& services_;
    std::string folder_;
    bool justChecked_ = false;  // the click that follows a check mark change keeps Label2
};

}  // namespace tolvane
