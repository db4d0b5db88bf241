#pragma once
// Font descriptions to Qt fonts. A family that is not installed is replaced
// through one substitution table, so a form designed for a face this system
// lacks ("Digiface") still shows a face of the same kind.

#include <QFont>
#include <QString>

#include <formsrt/core/font.h>
#include <formsrt/formsrt_export.h>

namespace formsrt {

// The family shown for name: name itself when installed, else its entry in
// the substitution table when that is installed, else name (Qt then falls
// back to its default face).
FORMSRT_EXPORT QString substituteFontFamily(const QString& name);

FORMSRT_EXPORT QFont toQFont(const FontDescription& description);

}  // namespace formsrt
