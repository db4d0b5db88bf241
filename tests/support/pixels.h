#pragma once
// Counting the pixels of one colour in a picture (a screenshot, a widget's
// look).

#include <QImage>

namespace tambrel::test {

inline int pixelsOf(const QImage& picture, QRgb colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

}  // namespace tambrel::test
