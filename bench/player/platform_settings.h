// The player's own Qt platform settings (Wave/main.cpp), for the windows
// measured beside it: frames over the display connection, Qt's own event
// dispatcher. Call before the application object is made; a value already in
// the environment is kept, as the player keeps it.
#pragma once

#include <QtGlobal>

inline void usePlayerPlatformSettings() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}
