// Dispatch tables answer with distinct errors, and late-bound callers turn
// them into the run time's errors.
#include <formsrt/ole/control/dispatchtable.h>
#include <formsrt/ole/host/latebound.h>

#include <gtest/gtest.h>

#include <formsrt/core/error.h>

namespace {

using namespace formsrt;
using namespace formsrt::ole;

// A dispatch object over a table, as a control would be.
class TableObject final : public IDispatch {
public:
    // The accessors capture this, so the table is tied to this one object: a copied TableObject
    // would carry lambdas that still read and write the first one's count and thing.
    TableObject() : table(QStringLiteral("TableObject")) {
        table
            .property(
                QStringLiteral("Count"), 1, Variant::Type::Int16, [this] { return count; },
                [this](const Variant& v) { count = v; })
            .property(QStringLiteral("ReadOnly"), 2, Variant::Type::String,
                      [] { return Variant("fixed"); })
            .objectProperty(
                QStringLiteral("Thing"), 3, [this] { return thing; },
                [this](const Variant& v) { thing = v; })
            .method(
                QStringLiteral("Add"), 4, {Variant::Type::Int32, Variant::Type::Int32},
                [](std::span<const Variant> a) { return Variant(a[0].toInt32() + a[1].toInt32()); })
            .method(QStringLiteral("Fail"), 5, {}, [](std::span<const Variant>) -> Variant {
                // Thrown inside invoke, which is noexcept, so the table has to catch it and turn
                // it into a result code; an exception that got past it would end the program.
                throw RuntimeError(380, QStringLiteral("Invalid property value: no"));
            });
    }
    HResult queryInterface(const Guid&, void**) noexcept override { return HResult::NoInterface; }
    std::uint32_t addRef() noexcept override { return ++refs; }
    // Counts only and never deletes, because the tests keep the object on the stack.
    std::uint32_t release() noexcept override { return --refs; }
    HResult getIdOfName(const QString& name, DispId* id) noexcept override {
        return table.getIdOfName(name, id);
    }
    HResult invoke(DispId id, InvokeKind kind, std::span<const Variant> args, Variant* result,
                   ExceptionRecord* exception) noexcept override {
        return table.invoke(id, kind, args, result, exception);
    }

    DispatchTable table;
    // Held as a Variant rather than a plain integer, so a test can see which type the table passed
    // to the setter.
    Variant count = std::int16_t{0};
    Variant thing;
    // Starts at one for the test that owns the object.
    std::uint32_t refs = 1;
};

struct InvokeCase {
    const char* what;
    DispId id;
    InvokeKind kind;
    std::vector<Variant> args;
    HResult expected;
};

class DispatchInvoke : public testing::TestWithParam<InvokeCase> {};

// Each case gets a new object, so a put in one case cannot affect another. The case text is
// printed on failure, since the parameters alone would not say which rule broke.
TEST_P(DispatchInvoke, AnswersItsOwnError) {
    TableObject object;
    Variant result;
    ExceptionRecord record;
    const InvokeCase& c = GetParam();
    EXPECT_EQ(object.invoke(c.id, c.kind, c.args, &result, &record), c.expected) << c.what;
}

// The cases separate errors that are easily confused. Thing is an object property, so a plain put
// finds no member while a put by reference does, and then fails on the integer's type. Count is an
// Int16 with a maximum of 32767: "many" cannot be converted at all and gives TypeMismatch, whereas
// 40000.0 is a number that does not fit and gives Overflow. The last case succeeds, because a
// property may also be read with a method call.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchInvoke,
    testing::Values(
        InvokeCase{"no such id", 99, InvokeKind::PropertyGet, {}, HResult::MemberNotFound},
        InvokeCase{"put on a read-only property",
                   2,
                   InvokeKind::PropertyPut,
                   {Variant("x")},
                   HResult::MemberNotFound},
        InvokeCase{"an object put by value",
                   3,
                   InvokeKind::PropertyPut,
                   {Variant()},
                   HResult::MemberNotFound},
        InvokeCase{"a method with one argument of two",
                   4,
                   InvokeKind::Method,
                   {Variant(std::int32_t{1})},
                   HResult::BadParamCount},
        InvokeCase{"a put with two values",
                   1,
                   InvokeKind::PropertyPut,
                   {Variant(std::int16_t{1}), Variant(std::int16_t{2})},
                   HResult::BadParamCount},
        InvokeCase{"text that is no number",
                   1,
                   InvokeKind::PropertyPut,
                   {Variant("many")},
                   HResult::TypeMismatch},
        InvokeCase{"a value outside the member's range",
                   1,
                   InvokeKind::PropertyPut,
                   {Variant(40000.0)},
                   HResult::Overflow},
        InvokeCase{"an integer where an object goes",
                   3,
                   InvokeKind::PropertyPutRef,
                   {Variant(std::int32_t{1})},
                   HResult::TypeMismatch},
        InvokeCase{"a member that raises", 5, InvokeKind::Method, {}, HResult::ExceptionOccurred},
        InvokeCase{"a property read as a method", 2, InvokeKind::Method, {}, HResult::Ok}));

TEST(DispatchTable, ConvertsAValueToTheMembersType) {
    TableObject object;
    const Variant text("12");
    // Result and exception record are both null here: a caller that wants neither may leave them
    // out.
    ASSERT_EQ(object.invoke(1, InvokeKind::PropertyPut, std::span(&text, 1), nullptr, nullptr),
              HResult::Ok);
    // The setter stores what it is given, so an Int16 here shows that the table converted the text
    // before calling it.
    EXPECT_EQ(object.count.type(), Variant::Type::Int16);
    EXPECT_EQ(object.count.toInt16(), 12);
}

TEST(DispatchTable, NamesAreMatchedWithoutRegardToCase) {
    TableObject object;
    DispId id = 0;
    EXPECT_EQ(object.getIdOfName(QStringLiteral("aDD"), &id), HResult::Ok);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(object.getIdOfName(QStringLiteral("Subtract"), &id), HResult::UnknownName);
}

// The number and text come from the RuntimeError thrown by Fail, while the source is the name the
// table was constructed with.
TEST(DispatchTable, AnErrorRaisedInAMemberArrivesWithNumberTextAndSource) {
    TableObject object;
    ExceptionRecord record;
    ASSERT_EQ(object.invoke(5, InvokeKind::Method, {}, nullptr, &record),
              HResult::ExceptionOccurred);
    EXPECT_EQ(record.number, 380);
    EXPECT_EQ(record.description, QStringLiteral("Invalid property value: no"));
    EXPECT_EQ(record.source, QStringLiteral("TableObject"));
}

// The call is stored as a function so that reads, puts and method calls can share one test body.
struct LateCase {
    const char* what;
    std::function<void(const LateBound&)> call;
    int number;
};

class LateBoundErrors : public testing::TestWithParam<LateCase> {};

TEST_P(LateBoundErrors, RaiseTheRunTimesNumber) {
    TableObject object;
    // Declared after the object, so it is destroyed first and releases its reference while the
    // object still exists.
    const LateBound late(Ref<IDispatch>::share(&object));
    try {
        GetParam().call(late);
        // FAIL returns from the test, so a call that raises nothing is reported here and never
        // reaches the handler.
        FAIL() << GetParam().what << ": nothing raised";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), GetParam().number) << GetParam().what << ": " << e.what();
    }
}

// Several result codes map to one run-time number: an unknown name and an unknown id both become
// 438. A bad argument count becomes 450, a type mismatch 13 and an overflow 6 (40000 is above the
// Int16 limit of 32767). An error raised by the member keeps its own number, here 380.
INSTANTIATE_TEST_SUITE_P(
    Cases, LateBoundErrors,
    testing::Values(
        LateCase{"unknown name", [](const LateBound& l) { l.property(QStringLiteral("Nope")); },
                 438},
        LateCase{"unknown id", [](const LateBound& l) { l.property(77); }, 438},
        LateCase{"argument count",
                 [](const LateBound& l) {
                     const Variant one(std::int32_t{1});
                     l.call(QStringLiteral("Add"), std::span(&one, 1));
                 },
                 450},
        LateCase{"type mismatch", [](const LateBound& l) { l.setProperty(1, Variant("x")); }, 13},
        LateCase{"a value outside the member's range",
                 [](const LateBound& l) { l.setProperty(1, Variant(std::int32_t{40000})); }, 6},
        LateCase{"the member's own error", [](const LateBound& l) { l.call(5); }, 380}));

TEST(LateBound, CallsByNameAndById) {
    TableObject object;
    const LateBound late(Ref<IDispatch>::share(&object));
    // The second argument is text on purpose: Add declares two Int32 parameters, so "3" is
    // converted before the sum and the call yields 2 + 3 = 5.
    const Variant args[] = {Variant(std::int32_t{2}), Variant("3")};
    EXPECT_EQ(late.call(QStringLiteral("add"), args).toInt32(), 5);
    late.setProperty(QStringLiteral("Count"), Variant(7.5));
    EXPECT_EQ(late.property(1).toInt16(), 8);  // halves to even
    EXPECT_EQ(object.refs, 2u);                // the caller's and the late-bound one
}

}  // namespace
