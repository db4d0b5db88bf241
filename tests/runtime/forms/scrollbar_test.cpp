// The scroll bar's range and steps, reached by name as a host reaches them.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <formsrt/forms/form.h>
#include <formsrt/forms/scrollbar.h>

using namespace formsrt;

namespace {

TEST(ScrollBar, PropertiesByNameAreTheAccessors) {
    struct Case {
        const char* name;
        int value;
        std::int16_t (ScrollBar::*read)() const;
    };
    // In this order: the range first, so the value falls inside it.
    const Case cases[] = {{"min", -10, &ScrollBar::min},
                          {"max", 300, &ScrollBar::max},
                          {"value", 120, &ScrollBar::value},
                          {"smallChange", 5, &ScrollBar::smallChange},
                          {"largeChange", 50, &ScrollBar::largeChange}};
    Form form("frmTest");
    ScrollBar bar(&form, "HScroll1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(bar.setProperty(c.name, c.value));
        EXPECT_EQ((bar.*c.read)(), c.value);
        EXPECT_EQ(bar.property(c.name).toInt(), c.value);
    }
}

TEST(ScrollBar, ValueNamesItsChangeSignal) {
    Form form("frmTest");
    ScrollBar bar(&form, "HScroll1");
    const QMetaProperty value =
        bar.metaObject()->property(bar.metaObject()->indexOfProperty("value"));
    ASSERT_TRUE(value.hasNotifySignal());
    EXPECT_EQ(value.notifySignal().name(), QByteArrayLiteral("changed"));
}

}  // namespace
