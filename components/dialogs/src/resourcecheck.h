#pragma once

#include <QString>

namespace tambrel::dialogs {

// Whether the process can still get what the Open dialog takes for itself:
// file descriptors (its folder watcher, its worker threads' wake-ups, the icon
// and file-type caches), threads (the folder reader and its helpers) and
// address space for them and its folder model. Short of any, Qt's dialog
// aborts the program inside GLib, or runs out of memory part-way. Empty when
// there is enough; else what is short, in words, with the limit that stops it.
QString missingResources();

}  // namespace tambrel::dialogs
