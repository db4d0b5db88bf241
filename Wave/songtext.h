#pragma once
// The main window's two text functions: clock text from milliseconds and the
// song title from a path. Both are pure.

#include <QString>
#include <cstdint>

namespace tambrel {

// MM:SS below one hour, H:MM:SS from one hour on; the count is rounded once to
// whole seconds, halves to even. Any negative count gives "00:00".
QString FormatTime(std::int32_t milliseconds);

// The text after the last folder separator, less its last four characters;
// empty when the path holds no separator or the last segment is shorter than
// four characters. Both "/" and "\" separate folders.
QString GetSongTitle(const QString& SongFile);

}  // namespace tambrel
