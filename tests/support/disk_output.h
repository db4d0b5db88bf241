#pragma once
// What SDL's disk audio driver wrote: the samples the program played, as the
// output took them (floats, interleaved), silence included.

#include <QString>
#include <vector>

namespace tambrel::test {

// The float samples in the driver's file at path; none when it cannot be read.
std::vector<float> readDiskOutput(const QString& path);

}  // namespace tambrel::test
