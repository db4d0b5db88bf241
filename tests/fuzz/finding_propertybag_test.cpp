// Found by fuzz_propertybag: a bag entry holding Nothing (an object variable
// set to no object) is read from "name = Nothing", but writing the bag out
// raises "Object required" (424) instead of giving the same line back.

#include <gtest/gtest.h>

#include "core/propertybag.h"

using formsrt::PropertyBag;

TEST(PropertyBagFinding, NothingWritesOutAsItWasRead) {
    const QByteArray text = "object = Nothing\n";
    const PropertyBag bag = PropertyBag::parse(text);
    ASSERT_EQ(bag.size(), 1u);
    EXPECT_EQ(bag.serialize(), text);
}
