#pragma once
// Replacing a whole file so that an interruption never leaves it half written.
#include <string>

#include "platform/files.h"

namespace tolvane {

// Writes `bytes` to a temporary file beside `path` (path + ".tmp"), flushes it to the
// disk, then moves it over `path`. Until the move the old file stays as it was; when a
// step fails the temporary file is removed and the old file is untouched. A temporary
// file left by an earlier rewrite that was cut short does not stand in the way: when it
// cannot be written over, path + ".tmp2" (and so on) is used. The Win32 status of the
// step that failed, or 0.
long ReplaceFile(platform::FileSystem& files, const std::string& path, const std::string& bytes);

}  // namespace tolvane
