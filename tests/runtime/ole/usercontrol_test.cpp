// A control on the UserControl base works alone, without any host: its
// hooks do nothing, it is in run mode, and its child controls sit on its
// surface.
#include <gtest/gtest.h>

#include <QWidget>

#include <formsrt/core/error.h>
#include <formsrt/ole/host/bagadapter.h>
#include <formsrt/ole/host/latebound.h>
#include "gauge.h"

namespace {

using namespace formsrt;
using namespace formsrt::ole;

TEST(UserControlAlone, RunsEveryNotificationWithoutAHost) {
    // The Ref owns the control. The plain pointer is kept for the C++ members that the interfaces
    // do not offer, and is good only as long as dispatch holds the object.
    auto* control = new gauge::Gauge;
    const auto dispatch = Ref<IDispatch>::adopt(control);
    const auto embedding = dispatch.query<IOleEmbedding>();
    const auto persist = dispatch.query<IPersistPropertyBag>();
    ASSERT_TRUE(embedding && persist);

    ExceptionRecord record;
    // Initialising comes before any other use, as a host would do it; the log checked below has to
    // begin with init.
    ASSERT_EQ(persist->initNew(&record), HResult::Ok);
    const LateBound late(dispatch);
    late.setProperty(gauge::kLevel, Variant(std::int32_t{8}));  // a notice with no one to hear it
    EXPECT_TRUE(control->isDirty());
    ASSERT_EQ(embedding->setExtent(300, 150, &record), HResult::Ok);
    ASSERT_EQ(embedding->show(&record), HResult::Ok);
    EXPECT_EQ(late.property(gauge::kLog).toString(), QStringLiteral("init;resize 300x150;show"));
    // The extent is given in twips, 15 to the pixel: 300 x 150 becomes 20 x 10 pixels. The log
    // keeps the numbers as they were passed.
    EXPECT_EQ(control->surface()->size(), QSize(20, 10));
    ASSERT_EQ(control->controls().size(), 1u);
    EXPECT_EQ(control->controls()[0]->widget()->parentWidget(), control->surface());

    PropertyBag bag;
    PropertyBagAdapter adapter(bag);
    // The second argument clears the dirty flag once saved, and the third asks for every property,
    // even one at its default.
    ASSERT_EQ(persist->save(&adapter, true, false, &record), HResult::Ok);
    EXPECT_FALSE(control->isDirty());
    EXPECT_EQ(bag.read(QStringLiteral("Level"), {}).toInt32(), 8);
    EXPECT_EQ(bag.read(QStringLiteral("Caption"), {}).toString(), QStringLiteral("New gauge"));

    // Saving everything writes the defaults too.
    PropertyBag all;
    PropertyBagAdapter allAdapter(all);
    late.setProperty(gauge::kLevel, Variant(std::int32_t{5}));
    // The bag must now hold all three properties, whatever their values.
    ASSERT_EQ(persist->save(&allAdapter, false, true, &record), HResult::Ok);
    EXPECT_EQ(all.size(), 3u);
}

TEST(UserControlAlone, AnEventReachesEveryAdvisedSinkUntilUnadvised) {
    // The sinks live on the stack, so release() only counts and never deletes. The count starts at
    // 1 for the test's own hold; anything above that is held by the control.
    struct Sink final : IDispatch {
        // Every interface is refused, even IDispatch, so advise() has to work with the pointer it
        // is given.
        HResult queryInterface(const Guid&, void**) noexcept override {
            return HResult::NoInterface;
        }
        std::uint32_t addRef() noexcept override { return ++refs; }
        std::uint32_t release() noexcept override { return --refs; }
        HResult getIdOfName(const QString&, DispId*) noexcept override {
            return HResult::UnknownName;
        }
        HResult invoke(DispId id, InvokeKind, std::span<const Variant> args, Variant*,
                       ExceptionRecord*) noexcept override {
            // Events without arguments are noted as -1, which keeps them apart from the values
            // expected here.
            heard.emplace_back(id, args.empty() ? -1 : args[0].toInt32());
            return HResult::Ok;
        }
        std::vector<std::pair<DispId, std::int32_t>> heard;
        std::uint32_t refs = 1;
    } first, second;

    // Declared after the sinks, the control is destroyed before them, so any reference it still
    // holds can be released.
    const auto dispatch = Ref<IDispatch>::adopt(new gauge::Gauge);
    const auto events = dispatch.query<IConnectionPoint>();
    ASSERT_TRUE(events);
    std::uint32_t a = 0, b = 0;
    ASSERT_EQ(events->advise(&first, &a), HResult::Ok);
    ASSERT_EQ(events->advise(&second, &b), HResult::Ok);
    // Each connection has its own number; unadvise() has nothing else to tell the two sinks apart.
    EXPECT_NE(a, b);
    EXPECT_EQ(first.refs, 2u);  // held while advised
    const LateBound late(dispatch);
    const Variant by(std::int32_t{1});
    late.call(gauge::kStep, std::span(&by, 1));
    ASSERT_EQ(events->unadvise(a), HResult::Ok);
    // The number is used up by the first call, so a second one finds no connection.
    EXPECT_EQ(events->unadvise(a), HResult::NoConnection);
    EXPECT_EQ(first.refs, 1u);
    late.call(gauge::kStep, std::span(&by, 1));
    EXPECT_EQ(first.heard, (std::vector<std::pair<DispId, std::int32_t>>{{gauge::kStepped, 1}}));
    // Two steps of 1 are reported as 1 and then 2: the event carries the value reached, not the
    // size of the step. The first sink was gone before the second step and heard only 1.
    EXPECT_EQ(second.heard, (std::vector<std::pair<DispId, std::int32_t>>{{gauge::kStepped, 1},
                                                                          {gauge::kStepped, 2}}));
    events->unadvise(b);
}

}  // namespace
