#pragma once

#include <QString>
#include <cstddef>

namespace tambrel::dialogs {

// What a part of the program takes for itself at once: file descriptors,
// threads, and address space for them and its data.
struct ResourceNeeds {
    int descriptors;
    int threads;
    std::size_t memory;
};

// What the Open dialog takes: its folder watcher, its worker threads'
// wake-ups, the icon and file-type caches, the folder reader and its helpers,
// and its folder model. Short of any, Qt's dialog aborts the program inside
// GLib, or runs out of memory part-way. Measured on this system (four
// descriptors, four threads), with a margin.
inline constexpr ResourceNeeds kOpenDialogNeeds{8, 4, std::size_t{32} << 20};

// Whether the process can still get `needs`, by taking it and giving it back.
// Empty when there is enough; else what is short, in words, with the limit
// that stops it.
QString missingResources(const ResourceNeeds& needs);

}  // namespace tambrel::dialogs
