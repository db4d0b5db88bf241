/*
 * Reads a whole settings file into memory, within a size limit. An absent file gives an empty
 * result rather than an error, and the size is checked before a byte is read, so an oversized file
 * costs no memory.
 */
#include <formsrt/core/settingsfile.h>

#include <formsrt/core/error.h>
#include <formsrt/core/regularfile.h>

namespace formsrt {

void settingsTooLarge(const QString& what, qint64 size) {
    throw RuntimeError(static_cast<int>(ErrorNumber::InvalidFileFormat),
                       QStringLiteral("Invalid file format: %1 is %2 bytes, more than the %3 a "
                                      "settings file may hold")
                           .arg(what)
                           .arg(size)
                           .arg(kMaxSettingsSize));
}

std::optional<QByteArray> readSettingsFile(const QString& path) {
    const auto file = RegularFile::open(path);
    if (!file)
        return std::nullopt;
    // A size equal to the limit still passes.
    if (file->size() > kMaxSettingsSize)
        settingsTooLarge(QStringLiteral("\"%1\"").arg(path), file->size());
    return file->read(0, file->size());
}

}  // namespace formsrt
