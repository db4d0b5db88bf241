// The real module registered by regsvr in a private registry, found by its
// programmatic id, and the description it carries.
#include "scrollerhost.h"

#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <tuple>

#include <formsrt/ole/registry/registry.h>

namespace scrollertest {
namespace {

// Points both the user's and the system's registry at files in a temporary folder. The variables
// are set in this process and inherited by the regsvr it starts, so the two work on the same files
// and nothing installed on the machine is read or changed.
class Registration : public testing::Test {
protected:
    Registration() : registry(dir.filePath(QStringLiteral("registry.ini"))) {
        qputenv("FORMSRT_REGISTRY", registry.toLocal8Bit());
        qputenv("FORMSRT_SYSTEM_REGISTRY",
                dir.filePath(QStringLiteral("system.ini")).toLocal8Bit());
    }
    ~Registration() override { freeUnusedModules(); }

    // Runs the real tool as a child process and returns its exit code: 0 when done, 1 when it
    // failed, 2 for wrong usage. The checks are EXPECTs because an ASSERT cannot be used in a
    // function that returns a value.
    int regsvr(const QStringList& args) const {
        QProcess p;
        p.start(QStringLiteral(REGSVR), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return p.exitCode();
    }

    // Must stay ahead of registry: members are initialised in the order they are declared, and the
    // constructor builds registry's path from dir.
    QTemporaryDir dir;
    QString registry;
};

TEST_F(Registration, RegsvrEntersTheModuleAndAHostFindsItByProgrammaticId) {
    ASSERT_EQ(regsvr({QStringLiteral(SCROLLER_MODULE)}), 0);
    const auto classId = classIdFromProgId(QStringLiteral("Scroller.zykScroller"));
    ASSERT_TRUE(classId);
    EXPECT_EQ(*classId, zyk::ids::kClass);
    const auto where = findClass(zyk::ids::kClass);
    ASSERT_TRUE(where);
    // Without --system the entry has to land in the user's file, so a hit in the system's registry
    // would be wrong.
    EXPECT_EQ(where->foundIn, registry);
    {
        // The inner block ends the site and then the form before freeUnusedModules() runs, so no
        // instance is left to keep the module loaded when it is unregistered.
        Container form;
        form.surface()->show();
        OleControlSite site(&form, {QStringLiteral("lblScroll1"), *classId,
                                    QStringLiteral("Scroller.zykScroller"), PropertyBag{}});
        EXPECT_EQ(site.property(id::kText).toString(), QStringLiteral("Quillane Scroller"));
    }
    freeUnusedModules();
    ASSERT_EQ(regsvr({QStringLiteral("-u"), QStringLiteral(SCROLLER_MODULE)}), 0);
    // The entry was removed by another process, so this lookup passes only if it sees the changed
    // file and not what was found earlier.
    EXPECT_FALSE(classIdFromProgId(QStringLiteral("Scroller.zykScroller")));
    EXPECT_FALSE(findClass(zyk::ids::kClass));
}

TEST_F(Registration, TheModuleCarriesItsTypeLibraryPictureAndVersion) {
    // Nothing is registered in this test: the description is read from the module by its path.
    const ModuleInfo* info = moduleInfo(QStringLiteral(SCROLLER_MODULE));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isSelfRegistering());
    EXPECT_STREQ(info->versionValue("FileVersion"), "1.00");
    EXPECT_STREQ(info->versionValue("ProductVersion"), "1.00");
    EXPECT_EQ(info->toolboxBitmap.width, 16);
    EXPECT_EQ(info->toolboxBitmap.height, 15);
    // Three bytes to a pixel with no padding: 16 * 15 * 3 = 720.
    EXPECT_EQ(info->toolboxBitmap.pixels.size(), 16u * 15u * 3u);

    const TypeLibraryInfo& lib = info->typeLibrary;
    EXPECT_EQ(lib.id, zyk::ids::kTypeLibrary);
    EXPECT_STREQ(lib.name, "Scroller");
    EXPECT_STREQ(lib.description, "Scroller");
    EXPECT_EQ(lib.majorVersion, 1);
    EXPECT_EQ(lib.minorVersion, 0);
    EXPECT_EQ(lib.locale, 0x409u);
    ASSERT_EQ(lib.classes.size(), 1u);
    EXPECT_STREQ(lib.classes[0].progId, "Scroller.zykScroller");
    EXPECT_TRUE(lib.classes[0].control);
    EXPECT_EQ(lib.classes[0].defaultInterface, zyk::ids::kInterface);
    EXPECT_EQ(lib.classes[0].defaultEvents, zyk::ids::kEvents);

    // Guards the indexing below, where 0 is the control's default interface and 1 its events.
    ASSERT_EQ(lib.interfaces.size(), 2u);
    std::vector<std::pair<std::string, DispId>> members;
    for (const MemberInfo& m : lib.interfaces[0].members)
        members.emplace_back(m.name, m.id);
    // Order counts as well as content. The low halves of the ids run without a gap from 0
    // (Scrolling) through 0xA (Text) to 0xE (LoadTextFromFile); Font alone has a standard id.
    // Clients that bind by id depend on these numbers, so a new member must not shift them.
    const std::vector<std::pair<std::string, DispId>> expected = {
        {"StartScroll", 0x6003000B},
        {"StopScroll", 0x6003000C},
        {"Reset", 0x6003000D},
        {"LoadTextFromFile", 0x6003000E},
        {"Text", 0x6803000A},
        {"StopAfterOneScroll", 0x68030009},
        {"AutoStart", 0x68030008},
        {"ScrollType", 0x68030007},
        {"BackColor", 0x68030006},
        {"ForeColor", 0x68030005},
        {"Interval", 0x68030004},
        {"Amount", 0x68030003},
        {"Alignment", 0x68030002},
        {"Border", 0x68030001},
        {"Font", -512},
        {"Scrolling", 0x68030000},
    };
    EXPECT_EQ(members, expected);
    EXPECT_STREQ(lib.interfaces[0].name, "_zykScroller");
    // Compared for equality, so a flag too many fails like one too few.
    EXPECT_EQ(lib.interfaces[0].flags,
              std::uint32_t{kDual | kHidden | kNonExtensible | kOleAutomation});
    EXPECT_STREQ(lib.interfaces[1].name, "__zykScroller");
    EXPECT_EQ(lib.interfaces[1].flags, std::uint32_t{kDispatchOnly | kHidden | kNonExtensible});
    ASSERT_EQ(lib.interfaces[1].members.size(), 3u);
    EXPECT_STREQ(lib.interfaces[1].members[0].description,
                 "Occurs each time the control completes a full scroll");

    ASSERT_EQ(lib.enums.size(), 2u);
    EXPECT_STREQ(lib.enums[0].name, "ScrollTypes");
    EXPECT_EQ(lib.enums[0].id, zyk::ids::kScrollTypes);
    EXPECT_STREQ(lib.enums[1].name, "ScrollerBorderStyles");
    EXPECT_EQ(lib.enums[1].id, zyk::ids::kScrollerBorderStyles);
    // Each member, with its value and its description, which is its own name.
    using Value = std::tuple<std::string, std::int32_t, std::string>;
    std::vector<Value> values;
    for (const EnumInfo& e : lib.enums) {
        // Flattens both enums into one list, in order. A missing description is a null pointer,
        // which std::string cannot be built from, so it is replaced by "(none)" and shows up as a
        // mismatch.
        for (const EnumValueInfo& v : e.values)
            values.emplace_back(v.name, v.value, v.description ? v.description : "(none)");
    }
    EXPECT_EQ(values, (std::vector<Value>{{"zykScrollup", 1, "zykScrollup"},
                                          {"zykScrolldown", 2, "zykScrolldown"},
                                          {"zykScrollLeft", 3, "zykScrollLeft"},
                                          {"zykScrollright", 4, "zykScrollright"},
                                          {"None", 0, "None"},
                                          {"FixedSingle", 1, "FixedSingle"}}));
}

}  // namespace
}  // namespace scrollertest
