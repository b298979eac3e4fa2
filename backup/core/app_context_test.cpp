#include "backup/core/app_context.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The window's line is built from the number; the version records and the release's
// name use the text. Both come from the file VERSION and must read the same.
TEST(VersionText, ReadsAsTheVersionFile) {
    EXPECT_EQ(VersionText(), std::string("Version: ") + TOLVANE_VERSION_TEXT);
}

}  // namespace
}  // namespace tolvane
