/*
 * Hands the name constants and the build's TAMBREL_VERSION to Qt's static application properties,
 * which can be set before an application object exists.
 */
#include "identity.h"

#include <QGuiApplication>

namespace tambrel {

void setApplicationIdentity() {
    QCoreApplication::setApplicationName(QLatin1String(kApplicationName));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMBREL_VERSION));
    QGuiApplication::setApplicationDisplayName(QLatin1String(kDisplayName));
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopFileName));
}

}  // namespace tambrel
