/*
 * Copies a file's raw bytes into floats in the machine's own byte order, dropping a last
 * incomplete one: 10 bytes give two samples.
 */
#include "disk_output.h"

#include <QByteArray>
#include <QFile>
#include <cstring>

namespace tambrel::test {

std::vector<float> readDiskOutput(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace tambrel::test
