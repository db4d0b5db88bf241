// The control's one table of members against what a host meets: the type
// library the module carries, name lookup and invoke through dispatch, and
// the entries of the property bag, for every row.
#include <QStringList>

#include <formsrt/ole/host/bagadapter.h>
#include "scrollerhost.h"
#include "zykscroller_members.h"

namespace scrollertest {
namespace {

using Members = ScrollerHost;
namespace member = formsrt::ole::member;

// Throws instead of returning a null pointer, so callers can use the result directly. The
// reference points into info and is valid only as long as that is.
const InterfaceInfo& defaultInterface(const ModuleInfo& info) {
    for (const InterfaceInfo& i : info.typeLibrary.interfaces) {
        if (i.id == zyk::ids::kInterface)
            return i;
    }
    throw std::runtime_error("the type library has no _zykScroller");
}

// The arguments a type library's text names ("ByRef a As String, b As Long").
std::size_t argumentCount(const char* arguments) {
    const QString text = QString::fromUtf8(arguments);
    // One more than the number of commas, so the example above gives 2. Empty text needs its own
    // branch, as it would otherwise count as one argument. No argument may contain a comma itself.
    return text.isEmpty() ? 0 : static_cast<std::size_t>(text.count(u',') + 1);
}

HResult invoke(IDispatch* object, DispId id, InvokeKind kind, std::span<const Variant> args,
               Variant* result = nullptr) {
    // Filled on a failure and then dropped: the cases here judge only the returned code.
    ExceptionRecord record;
    return object->invoke(id, kind, args, result, &record);
}

// Rows are compared by index, so a member that is merely out of order fails as well. A new row has
// to appear at the same position in both tables.
TEST_F(Members, TheTypeLibraryDescribesEveryRowInItsOrder) {
    const ModuleInfo* info = moduleInfo(QStringLiteral(SCROLLER_MODULE));
    ASSERT_TRUE(info);
    const InterfaceInfo& described = defaultInterface(*info);
    // Has to end the case on a mismatch, because the loop runs over the described members and
    // would otherwise index past the end of the rows.
    ASSERT_EQ(described.members.size(), std::size(zyk::members::kMembers));
    for (std::size_t i = 0; i < described.members.size(); ++i) {
        const MemberInfo& m = described.members[i];
        const member::Row& row = zyk::members::kMembers[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(m.name, row.name);
        EXPECT_EQ(m.id, row.id);
        EXPECT_EQ(m.kind, row.kind);
        EXPECT_STREQ(m.type, row.typeName);
        EXPECT_STREQ(m.argument, row.argument);
        EXPECT_STREQ(m.description, row.description);
    }
}

// The expected behaviour is taken from the type library, not from a list in the test, so a new
// member is covered without a change here. All calls go to one instance, so what one member
// changes is still there for the next.
TEST_F(Members, DispatchAnswersEveryMemberAsTheTypeLibraryDescribesIt) {
    const ModuleInfo* info = moduleInfo(QStringLiteral(SCROLLER_MODULE));
    ASSERT_TRUE(info);
    OleControlSite& site = place();
    IDispatch* object = site.object();
    for (const MemberInfo& m : defaultInterface(*info).members) {
        SCOPED_TRACE(m.name);
        const QString name = QString::fromUtf8(m.name);
        DispId id = 0;
        ASSERT_EQ(object->getIdOfName(name, &id), HResult::Ok);
        EXPECT_EQ(id, m.id);
        // Lookup ignores case, as Basic callers expect: the lower-case spelling must give the same
        // id.
        ASSERT_EQ(object->getIdOfName(name.toLower(), &id), HResult::Ok);
        EXPECT_EQ(id, m.id);
        Variant value;
        switch (m.kind) {
            case MemberKind::Property:
                // The value just read is what gets written back, so the put receives a type the
                // member accepts. The read must succeed first, or the put would be given an Empty.
                ASSERT_EQ(invoke(object, m.id, InvokeKind::PropertyGet, {}, &value), HResult::Ok);
                EXPECT_EQ(invoke(object, m.id, InvokeKind::PropertyPut, std::span(&value, 1)),
                          HResult::Ok);
                EXPECT_EQ(invoke(object, m.id, InvokeKind::PropertyPutRef, std::span(&value, 1)),
                          HResult::MemberNotFound);
                break;
            // The reverse of a plain property: the value is an object, it can be set only by
            // reference, and an ordinary put finds no such member.
            case MemberKind::PropertyByReference:
                ASSERT_EQ(invoke(object, m.id, InvokeKind::PropertyGet, {}, &value), HResult::Ok);
                EXPECT_EQ(value.type(), Variant::Type::Object);
                EXPECT_EQ(invoke(object, m.id, InvokeKind::PropertyPutRef, std::span(&value, 1)),
                          HResult::Ok);
                EXPECT_EQ(invoke(object, m.id, InvokeKind::PropertyPut, std::span(&value, 1)),
                          HResult::MemberNotFound);
                break;
            case MemberKind::Method: {
                EXPECT_EQ(invoke(object, m.id, InvokeKind::PropertyPut, std::span(&value, 1)),
                          HResult::MemberNotFound);
                // One argument more than the member takes is refused before
                // it runs; the described number reaches the member.
                const std::vector<Variant> args(argumentCount(m.argument) + 1, Variant(""));
                EXPECT_EQ(invoke(object, m.id, InvokeKind::Method, args), HResult::BadParamCount);
                const HResult hr = invoke(object, m.id, InvokeKind::Method,
                                          std::span(args).first(args.size() - 1));
                // Only these two codes are ruled out. The method really runs here and may well
                // fail for its own reasons, for instance when a file is asked for with an empty
                // path.
                EXPECT_NE(hr, HResult::BadParamCount);
                EXPECT_NE(hr, HResult::MemberNotFound);
                break;
            }
            case MemberKind::Event:
                ADD_FAILURE() << "an event among the interface's members";
                break;
        }
    }
}

// Saving goes through the same persistence interface a host would use, with the adapter passing
// the entries on to the bag. The names are compared as whole lists, so a missing, extra or
// misplaced entry fails.
TEST_F(Members, TheBagHoldsEveryStoredRowInTheOrderOfTheRows) {
    OleControlSite& site = place();
    const auto persist = Ref<IDispatch>::share(site.object()).query<IPersistPropertyBag>();
    ASSERT_TRUE(persist);
    PropertyBag bag;
    PropertyBagAdapter adapter(bag);
    ExceptionRecord record;
    ASSERT_EQ(persist->save(&adapter, false, true, &record), HResult::Ok);
    QStringList written;
    for (const PropertyBag::Entry& e : bag.entries())
        written << e.first;
    QStringList stored;
    for (const member::Row& row : zyk::members::kMembers) {
        // Filtering keeps the order of the table, which makes this the expected order of the bag
        // as well.
        if (row.stored.isStored())
            stored << QString::fromUtf8(row.name);
    }
    EXPECT_EQ(written, stored);

    // Read back, each stored row keeps the value that was written.
    OleControlSite& copy = place(bag);
    for (const member::Row& row : zyk::members::kMembers) {
        // Rows that hold an object are left out, and only plain values are compared between the
        // two instances.
        if (!row.stored.isStored() || row.kind != MemberKind::Property)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(copy.property(row.id), site.property(row.id));
    }
}

}  // namespace
}  // namespace scrollertest
