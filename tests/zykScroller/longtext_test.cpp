// A text of megabytes set on the control shows, tick after tick, the very
// pixels its first lines alone show at the same place, and each step of the
// way hands the event loop back: only the part in sight is laid out and
// drawn.
#include "drawinghost.h"

#include <sys/resource.h>

#include <QTextEdit>
#include <QTimer>
#include <set>
#include <vector>

namespace scrollertest {
namespace {

struct LongTextCase {
    const char* where;
    QString first;  // the text's beginning, as short a text as the box holds whole
    std::int32_t direction;
    double top;   // twips
    double left;  // twips, for the horizontal direction
};

QString lines(int count) {
    QString text;
    for (int line = 0; line < count; ++line)
        text += QStringLiteral("%1 The quick brown fox jumps over the lazy dog\r\n").arg(line);
    return text;
}

QString oneLine(int pieces) {
    return QString(QStringLiteral("The quick brown fox ")).repeated(pieces);
}

class LongText : public Drawing, public testing::WithParamInterface<LongTextCase> {
protected:
    // The surface's pixels when shown and after each of a few ticks, from the
    // case's place, and once repainted whole. Every shot is taken after a
    // pass of the event loop, in which a zero-interval timer must fire: no
    // step holds the loop until the text is laid out.
    std::vector<QImage> ticks(const QString& text, const LongTextCase& c) {
        OleControlSite& site = shown(c.direction);
        FocusElsewhere elsewhere(form);
        int passes = 0;
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&passes] { ++passes; });
        beat.start();
        int seen = passes;
        const auto shot = [&] {
            QWidget* surface = instance(site).surface();
            QImage image = screen().copy(surface->geometry());
            EXPECT_GT(passes, seen) << c.where << ": the event loop did not run";
            seen = passes;
            return image;
        };
        const long before = peakResidentKiB();
        site.setProperty(id::kText, Variant(text));
        credits(site).setLeft(c.left);
        credits(site).setTop(c.top);
        std::vector<QImage> shots{shot()};
        for (int tick = 0; tick < 3; ++tick) {
            emit timer(site).tick();
            shots.push_back(shot());
        }
        instance(site).surface()->repaint();
        shots.push_back(shot());
        heldByWidget =
            qobject_cast<QTextEdit*>(credits(site).widget())->document()->characterCount();
        grownKiB = peakResidentKiB() - before;
        sites.clear();
        return shots;
    }
    static long peakResidentKiB() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }
    // What the last ticks() left in the box's widget for Qt to lay out, and
    // how far they raised the process's peak resident size.
    int heldByWidget = 0;
    long grownKiB = 0;
    // Background, border and text at least, where text shows.
    static std::size_t colours(const QImage& image) {
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen.size();
    }
};

TEST_P(LongText, ShowsWhatItsFirstLinesAloneShow) {
    const LongTextCase& c = GetParam();
    ASSERT_LE(c.first.size(), TextBox::kLongText) << c.where;
    QString whole = c.first;
    while (whole.size() < 5'000'000)
        whole += c.first;
    const std::vector<QImage> expected = ticks(c.first, c);
    const std::vector<QImage> drawn = ticks(whole, c);
    // Neither Qt's document nor an image of the whole box holds the text.
    EXPECT_LT(heldByWidget, TextBox::kLongText) << c.where;
    EXPECT_LT(grownKiB, 256 * 1024) << c.where;
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_GT(colours(expected[i]), 2u) << c.where << ", shot " << i << ": no text in sight";
        EXPECT_EQ(drawn[i], expected[i]) << c.where << ", shot " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LongText,
                         testing::Values(LongTextCase{"lines upward, the first lines", lines(250),
                                                      zyk::ids::zykScrollup, 300, 0},
                                         LongTextCase{"lines upward, far into the text", lines(250),
                                                      zyk::ids::zykScrollup, -60000, 0},
                                         LongTextCase{"lines leftward", lines(250),
                                                      zyk::ids::zykScrollLeft, -45000, 300},
                                         LongTextCase{"one line upward, the first lines",
                                                      oneLine(400), zyk::ids::zykScrollup, 300, 0},
                                         LongTextCase{"one line upward, far into the text",
                                                      oneLine(400), zyk::ids::zykScrollup, -30000,
                                                      0}));

}  // namespace
}  // namespace scrollertest
