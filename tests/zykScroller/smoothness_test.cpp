// The text is drawn where its twips place says, between pixels too, so
// steps of 25 twips (1.67 px) all look the same length.
#include "scrollerhost.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

namespace scrollertest {
namespace {

class Smoothness : public ScrollerHost {
protected:
    // Where the text's ink lies across, in pixels of the control's surface:
    // the centre of mass of its darkness.
    static double inkCentre(const QImage& image) {
        double sum = 0;
        double weight = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const double ink = 255 - qGray(image.pixel(x, y));
                sum += ink * x;
                weight += ink;
            }
        }
        return weight > 0 ? sum / weight : -1;
    }
    static double inkAt(OleControlSite& site, double left) {
        credits(site).setLeft(left);
        return inkCentre(instance(site).surface()->grab().toImage());
    }
};

TEST_F(Smoothness, FractionalPlacesMoveTheTextByFractionsOfAPixel) {
    PropertyBag bag;
    bag.set(QStringLiteral("Text"), QStringLiteral("|||"));
    bag.set(QStringLiteral("ScrollType"), std::int32_t{3});
    bag.set(QStringLiteral("BackColor"), std::int32_t{0xFFFFFF});
    bag.set(QStringLiteral("ForeColor"), std::int32_t{0});
    bag.set(QStringLiteral("Font"), fontValue(Font::create({QStringLiteral("DejaVu Sans"), 20})));
    OleControlSite& site = place(bag);
    site.move(0, 0, 4680, 735);
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    site.setProperty(id::kScrolling, Variant::fromBool(false));

    const double whole = inkAt(site, 1500);   // 100 px
    const double next = inkAt(site, 1515);    // 101 px
    const double half = inkAt(site, 1507.5);  // 100.5 px, a widget at 100
    const double third = inkAt(site, 1505);   // 100.33 px
    ASSERT_GT(whole, 0);
    EXPECT_NEAR(next - whole, 1.0, 0.05);
    EXPECT_NEAR(half - whole, 0.5, 0.1);
    EXPECT_NEAR(third - whole, 1.0 / 3, 0.1);

    // A run of 25-twip steps: every step the same length on the screen.
    std::vector<double> steps;
    double last = inkAt(site, 3000);
    for (int i = 1; i <= 6; ++i) {
        const double now = inkAt(site, 3000 - 25 * i);
        steps.push_back(last - now);
        last = now;
    }
    for (double step : steps)
        EXPECT_NEAR(step, 25.0 / 15, 0.15);
}

TEST_F(Smoothness, APartRepaintedAloneShowsWhatAWholeRepaintShows) {
    // Each tick may repaint a different part of the text (a strip the move
    // uncovered, or all of it); every pixel must come out the same either
    // way, or the text flickers at the strips' edges.
    PropertyBag bag;
    bag.set(QStringLiteral("Text"), QStringLiteral("Ondulet - The Long Way Round, once more"));
    bag.set(QStringLiteral("ScrollType"), std::int32_t{3});
    bag.set(QStringLiteral("BackColor"), std::int32_t{0});
    bag.set(QStringLiteral("ForeColor"), std::int32_t{0xFFFF});
    bag.set(QStringLiteral("Font"), fontValue(Font::create({QStringLiteral("DejaVu Sans"), 20})));
    OleControlSite& site = place(bag);
    site.move(0, 0, 11000, 735);
    site.setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    site.setProperty(id::kScrolling, Variant::fromBool(false));
    QWidget* surface = instance(site).surface();
    QWidget* window = form.surface()->window();
    const auto screen = [&] {
        QApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage();
    };
    for (double left = 1505; left > -1500; left -= 325) {
        credits(site).setLeft(left);
        surface->update();
        const QImage whole = screen();
        for (int x = 40; x < surface->width(); x += 90) {
            surface->update(QRect(x, 0, 30, surface->height()));
            EXPECT_EQ(screen(), whole) << "left " << left << ", strip at " << x;
        }
    }
}

}  // namespace
}  // namespace scrollertest
