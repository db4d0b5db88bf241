#include "progress.h"

#include <algorithm>
#include <cmath>

namespace tambrel {

std::int16_t PercentPlayed(std::int32_t position, std::int32_t length) {
    if (length == 0)
        return 0;
    const double quotient = double(std::int64_t(position) * 100) / double(length);
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(quotient), 0.0, 100.0));
}

}  // namespace tambrel
