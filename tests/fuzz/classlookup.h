#pragma once
// The lookups the registry and manifest targets make on whatever file the
// input became: every class id written in it, a class id it does not name,
// and the control's programmatic id. Checks what a found class must carry.

#include <QByteArray>
#include <QString>

namespace fuzz {

// `source` is the file the input was written to; every class found must be
// found there, and a class found through the manifest has an absolute module.
void lookUpClasses(const QByteArray& input, const QString& source, bool isManifest);

}  // namespace fuzz
