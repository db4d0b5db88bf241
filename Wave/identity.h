#pragma once
// The names the desktop shows for the player: the application's name (its
// command), its display name (the title of every message box of ours), its
// version, and the desktop entry's name, which also becomes the window class,
// so docks group the windows with the entry.

namespace tambrel {

constexpr const char* kApplicationName = "TambrelMM";
constexpr const char* kDisplayName = "Tambrel";
constexpr const char* kDesktopFileName = "org.tambrel.TambrelMM";

// Call once, before the application object is made or right after.
void setApplicationIdentity();

}  // namespace tambrel
