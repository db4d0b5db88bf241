// IUnknown as every object of the run time answers it: each listed
// interface and IUnknown found, the same count behind all of them, and the
// object gone with its last reference.
#include <gtest/gtest.h>

#include <formsrt/ole/abi/comobject.h>

namespace {

using namespace formsrt;
using namespace formsrt::ole;

// Two interfaces; its destruction is recorded in gone.
class Source final : public ComObject<IConnectionPoint, IConnectionPointContainer> {
public:
    // Keeps a reference to the caller's flag, which must outlive the object because the destructor
    // writes to it.
    explicit Source(bool& gone) : gone_(gone) {}
    HResult advise(IDispatch*, std::uint32_t*) noexcept override { return HResult::Ok; }
    HResult unadvise(std::uint32_t) noexcept override { return HResult::Ok; }
    HResult findConnectionPoint(const Guid&, IConnectionPoint** point) noexcept override {
        *point = nullptr;
        return HResult::NoConnection;
    }

private:
    // Private, so the object can be neither deleted from outside nor put on the stack; it goes by
    // its last release.
    ~Source() override { gone_ = true; }
    bool& gone_;
};

TEST(ComObject, AnswersEachOfItsInterfacesAndIUnknownAsTheFirst) {
    bool gone = false;
    auto* source = new Source(gone);
    // Each interface is a separate base with its own pointer into the same object. The expected
    // values are kept as void*, so the comparison below is of exact addresses.
    IConnectionPoint* const point = source;
    IConnectionPointContainer* const container = source;
    struct Case {
        const char* what;
        Guid id;
        void* expected;
    };
    const Case cases[] = {
        {"IUnknown", IUnknown::iid, point},
        {"the first", IConnectionPoint::iid, point},
        {"the second", IConnectionPointContainer::iid, container},
    };
    for (const Case& c : cases) {
        void* raw = nullptr;
        EXPECT_EQ(container->queryInterface(c.id, &raw), HResult::Ok) << c.what;
        EXPECT_EQ(raw, c.expected) << c.what;
        // The query added a reference; this gives it back.
        EXPECT_EQ(point->release(), 1u) << c.what;
    }
    point->release();
    EXPECT_TRUE(gone);
}

TEST(ComObject, RefusesOtherInterfacesWithoutAReference) {
    bool gone = false;
    auto* source = new Source(gone);
    // Starts out non-null so that the refused query can be seen to clear it.
    void* raw = source;
    EXPECT_EQ(source->queryInterface(IDispatch::iid, &raw), HResult::NoInterface);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(source->queryInterface(IDispatch::iid, nullptr), HResult::Pointer);
    // A result of 0 shows that neither failed query left a reference behind: the only one was the
    // creator's.
    EXPECT_EQ(static_cast<IConnectionPoint*>(source)->release(), 0u);
    EXPECT_TRUE(gone);
}

TEST(ComObject, OneCountBehindEveryInterfaceAndGoneWithTheLast) {
    bool gone = false;
    auto* source = new Source(gone);
    IConnectionPoint* const point = source;
    IConnectionPointContainer* const container = source;
    // A new object already counts its creator's reference, so the first addRef gives 2.
    EXPECT_EQ(point->addRef(), 2u);
    EXPECT_EQ(container->addRef(), 3u);
    EXPECT_EQ(container->release(), 2u);
    EXPECT_EQ(point->release(), 1u);
    EXPECT_FALSE(gone);
    {
        // adopt takes over the one remaining reference without adding to it, and query adds a
        // second. Both are given back at the end of the block, taking the count from 2 to 0, so
        // point and container must not be used after it.
        const auto held = Ref<IConnectionPointContainer>::adopt(container);
        const auto other = held.query<IConnectionPoint>();
        EXPECT_EQ(other.get(), point);
    }
    EXPECT_TRUE(gone);
}

}  // namespace
