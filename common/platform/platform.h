#pragma once
// The whole OS boundary, as one bundle of references handed to the services and the
// programs. The real one comes from win32/, the fakes from tests/fakes/.
#include <memory>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/volumes.h"

namespace platform {

struct Platform {
    Registry& registry;
    FileSystem& files;
    Volumes& volumes;
    System& system;
    Clock& clock;
    Locale& locale;
};

}  // namespace platform
