// A host creates the test gauge by class id from the manifest beside this
// program, places it, drives it late-bound, hears its events and notices,
// and stores its settings.
#include <gtest/gtest.h>

#include <QWidget>

#include <formsrt/core/error.h>
#include <formsrt/core/font.h>
#include <formsrt/forms/container.h>
#include <formsrt/ole/host/loader.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include "gauge.h"

namespace {

using namespace formsrt;
using namespace formsrt::ole;

// None of these ids is a class of the gauge module. Each leads creation to a different failure: a
// module file that does not exist, a library without the entry points, a class nobody registered,
// and a module built for another interface version.
constexpr Guid kMissingModule = Guid::literal("{3B7C1D25-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");
constexpr Guid kNoExports = Guid::literal("{3B7C1D26-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");
constexpr Guid kUnregistered = Guid::literal("{3B7C1D27-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");
constexpr Guid kOtherAbi = Guid::literal("{3B7C1D28-5E4F-4A6B-8C9D-0E1F2A3B4C5D}");

// A Variant carries a font as the base Object; Gauge casts it back dynamically and raises a type
// mismatch if that fails.
Variant fontVariant(std::shared_ptr<Font> font) {
    return Variant(std::static_pointer_cast<Object>(std::move(font)));
}

class Hosting : public testing::Test {
protected:
    Hosting() {
        // Set before any control is placed, since a control loaded from an empty bag takes its
        // font from here. The unusual weight of 700 makes the inherited font recognisable.
        form.setFont(Font::create({QStringLiteral("DejaVu Sans"), 12, 700}));
        form.surface()->resize(600, 300);
    }
    // Sites are locals of the test bodies and so already destroyed here, which lets the sweep
    // unload their modules before the next test.
    ~Hosting() override { freeUnusedModules(); }

    // Passing nullopt makes a new control that gets InitProperties; passing a bag, even an empty
    // one, makes it get ReadProperties instead. With userMode false the site is in design mode.
    std::unique_ptr<OleControlSite> place(std::optional<PropertyBag> stored, bool userMode = true) {
        return std::make_unique<OleControlSite>(
            &form, OleControlSite::Options{QStringLiteral("gauge1"), gauge::Gauge::classId,
                                           QStringLiteral("FormsrtTest.Gauge"), std::move(stored),
                                           userMode});
    }

    // Belongs to the fixture, so it outlives each site that a test places on it.
    Container form;
};

TEST_F(Hosting, CreatesFromTheManifestAndDrivesByIdAndByName) {
    auto site = place(std::nullopt);
    EXPECT_EQ(site->property(gauge::kCaption).toString(), QStringLiteral("New gauge"));
    site->setProperty(QStringLiteral("caption"), Variant("Hello"));
    EXPECT_EQ(site->property(QStringLiteral("Caption")).toString(), QStringLiteral("Hello"));
    // The text "12" is converted to the Long that Level declares. Step then adds 3 twice, giving
    // 15 and 18, and its Int16 argument is converted to the declared Int32 in the same way.
    site->setProperty(gauge::kLevel, Variant("12"));
    const Variant by(std::int16_t{3});
    EXPECT_EQ(site->call(gauge::kStep, std::span(&by, 1)).toInt32(), 15);
    EXPECT_EQ(site->call(QStringLiteral("Step"), std::span(&by, 1)).toInt32(), 18);
    EXPECT_EQ(site->property(gauge::kLevel).toInt32(), 18);
}

TEST_F(Hosting, CreatesByProgrammaticId) {
    // Written in lower case, though the module declares "FormsrtTest.Gauge": programmatic ids are
    // matched without regard to case.
    Ref<IUnknown> object = createInstance(QStringLiteral("formsrttest.gauge"));
    ASSERT_TRUE(object);
    EXPECT_TRUE(object.query<IDispatch>());
    EXPECT_TRUE(object.query<IOleEmbedding>());
    // What comes back is the control itself, not the factory that made it.
    EXPECT_FALSE(object.query<IClassFactory>());
}

TEST_F(Hosting, EventsReachTheHostWhileTheControlWaits) {
    auto site = place(std::nullopt);
    std::vector<std::pair<DispId, std::int32_t>> heard;
    QObject::connect(site.get(), &OleControlSite::controlEvent,
                     [&](DispId id, const std::vector<Variant>& args) {
                         // In a lambda this assertion leaves only the handler, not the test; the
                         // comparison of heard below would then fail as well.
                         ASSERT_EQ(args.size(), 1u);
                         heard.emplace_back(id, args[0].toInt32());
                         // The handler runs before the method returns: the level is set.
                         EXPECT_EQ(site->property(gauge::kLevel).toInt32(), args[0].toInt32());
                     });
    const Variant by(std::int32_t{2});
    site->call(gauge::kStep, std::span(&by, 1));
    site->call(gauge::kStep, std::span(&by, 1));
    // A new gauge starts at level 5, so two steps of 2 report 7 and then 9.
    EXPECT_EQ(heard, (std::vector<std::pair<DispId, std::int32_t>>{{gauge::kStepped, 7},
                                                                   {gauge::kStepped, 9}}));
}

TEST_F(Hosting, InitialiseAndLoadDiffer) {
    auto fresh = place(std::nullopt);
    // The log holds one word, which shows that a new control is initialised and not also read.
    EXPECT_EQ(fresh->property(gauge::kLog).toString(), QStringLiteral("init"));
    EXPECT_EQ(fresh->property(gauge::kCaption).toString(), QStringLiteral("New gauge"));

    auto read = place(PropertyBag{});
    EXPECT_EQ(read->property(gauge::kLog).toString(), QStringLiteral("read"));
    // This is the default that kMembers declares for Caption, used because the bag has no entry;
    // "New gauge" would mean that InitProperties had run.
    EXPECT_EQ(read->property(gauge::kCaption).toString(), QStringLiteral("Gauge"));
    EXPECT_EQ(read->property(gauge::kLevel).toInt32(), 5);
    // An empty bag gives the host's ambient font, as a copy of its own.
    const auto font = std::dynamic_pointer_cast<Font>(read->property(gauge::kFont).toObject());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font->weight(), 700);
    // Compares the pointers: name and weight match the form's font, yet the object must be another
    // one, or changing one would change both.
    EXPECT_NE(font, form.font());
}

TEST_F(Hosting, ReadsStoredNamesWithoutRegardToCase) {
    PropertyBag stored;
    stored.set(QStringLiteral("caption"), Variant("Stored"));
    // Neither spelling matches the declared "Caption" and "Level", so an exact comparison would
    // give the defaults "Gauge" and 5 instead.
    stored.set(QStringLiteral("LEVEL"), Variant(std::int32_t{40}));
    auto site = place(stored);
    EXPECT_EQ(site->property(gauge::kCaption).toString(), QStringLiteral("Stored"));
    EXPECT_EQ(site->property(gauge::kLevel).toInt32(), 40);
}

TEST_F(Hosting, SavingWritesOnlyWhatDiffersAfterTheExtents) {
    PropertyBag stored;
    stored.set(QStringLiteral("_extentx"), Variant(std::int32_t{8255}));
    stored.set(QStringLiteral("_extenty"), Variant(std::int32_t{1296}));
    auto site = place(stored);
    const PropertyBag& untouched = site->save();
    // Caption, Level and Font all hold their defaults, so only the two extents are written, in
    // their stored order and values.
    ASSERT_EQ(untouched.size(), 2u);
    EXPECT_EQ(untouched.entries()[0].first, QStringLiteral("_extentx"));
    EXPECT_EQ(untouched.entries()[0].second.toInt32(), 8255);
    EXPECT_EQ(untouched.entries()[1].second.toInt32(), 1296);

    // What counts is the value at the time of saving, not whether the property was ever set: Level
    // goes to 9 and back to 5, and so is left out.
    site->setProperty(gauge::kLevel, Variant(std::int32_t{9}));
    site->setProperty(gauge::kLevel, Variant(std::int32_t{5}));  // back to its default
    site->setProperty(gauge::kCaption, Variant("Other"));
    const PropertyBag& saved = site->save();
    // The two extents come first and Caption follows as the third entry.
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved.entries()[2].first, QStringLiteral("Caption"));
    EXPECT_EQ(saved.read(QStringLiteral("Caption"), {}).toString(), QStringLiteral("Other"));
    EXPECT_FALSE(saved.contains(QStringLiteral("Level")));
    EXPECT_FALSE(saved.contains(QStringLiteral("Font")));  // still the ambient font
}

TEST_F(Hosting, NoticesMarkTheStoredCopyAsChanged) {
    auto site = place(PropertyBag{});
    std::vector<DispId> notices;
    QObject::connect(site.get(), &OleControlSite::propertyChanged,
                     [&](DispId id) { notices.push_back(id); });
    // Reading the settings while the control is placed does not count as a change.
    EXPECT_FALSE(site->isChanged());
    site->setProperty(gauge::kLevel, Variant(std::int32_t{6}));
    // Font is declared as a property by reference, so it needs setPropertyRef; it gives the same
    // notice as an ordinary put.
    site->setPropertyRef(gauge::kFont, fontVariant(Font::create()));
    EXPECT_EQ(notices, (std::vector<DispId>{gauge::kLevel, gauge::kFont}));
    EXPECT_TRUE(site->isChanged());
    // Saving brings the stored copy up to date and so clears the mark.
    site->save();
    EXPECT_FALSE(site->isChanged());
}

TEST_F(Hosting, ResizeComesBeforeShowAndShowOnlyInRunMode) {
    // A child widget only becomes visible once its parent is shown; without this the control would
    // get no show notification.
    form.surface()->show();
    auto run = place(PropertyBag{});
    run->move(1080, 0, 4680, 735);
    run->setProperty(dispid::kExtenderVisible, Variant::fromBool(true));
    // The log is compared whole, so it also proves that the move caused a single resize, with the
    // size in twips, and that show came after it.
    EXPECT_EQ(run->property(gauge::kLog).toString(), QStringLiteral("read;resize 4680x735;show"));
    run->setVisible(false);
    run->setVisible(true);
    // Hiding writes nothing to the log, so the two shows stand side by side.
    EXPECT_TRUE(run->property(gauge::kLog).toString().endsWith(QStringLiteral("show;show")));

    // In design mode the control is still loaded and resized, but making it visible adds no show
    // entry.
    auto design = place(PropertyBag{}, false);
    design->move(0, 0, 1500, 300);
    design->setVisible(true);
    EXPECT_EQ(design->property(gauge::kLog).toString(), QStringLiteral("read;resize 1500x300"));
}

// Showing comes from the window system, with no caller: what the control
// raised reaches the host as a signal, once for each show.
TEST_F(Hosting, AnErrorWhileShowingReachesTheHostAsASignal) {
    // The form has to be visible first, or setVisible on the site would not lead to a show.
    form.surface()->show();
    auto site = place(PropertyBag{});
    std::vector<std::pair<int, QString>> failures;
    QObject::connect(site.get(), &OleControlSite::notificationFailed,
                     [&](int number, const QString& description) {
                         failures.emplace_back(number, description);
                     });
    site->setVisible(true);
    // The first show succeeds because the caption is still the default "Gauge".
    EXPECT_TRUE(failures.empty());
    // Hidden again so that the next setVisible is a real change and brings a second show.
    site->setVisible(false);
    site->setProperty(gauge::kCaption, QString::fromLatin1(gauge::kRefusesToShow));
    site->setVisible(true);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, 380);
    EXPECT_TRUE(failures[0].second.contains(QStringLiteral("refuses to show")))
        << failures[0].second.toStdString();
    // Both shows are in the log because Gauge::Show writes its entry before it throws.
    EXPECT_TRUE(site->property(gauge::kLog).toString().endsWith(QStringLiteral("show;show")));
}

TEST_F(Hosting, TheExtenderAnswersItsOwnMembersAndPassesTheRestOn) {
    PropertyBag stored;
    stored.set(QStringLiteral("_extentx"), Variant(std::int32_t{8255}));
    stored.set(QStringLiteral("_extenty"), Variant(std::int32_t{1296}));
    auto site = place(stored);
    // The stored extents are in hundredths of a millimetre and the extender answers in twips, 1440
    // to the inch: 8255 * 1440 / 2540 = 4680 exactly, while 1296 gives 734.74, which comes back as
    // 735.
    EXPECT_DOUBLE_EQ(site->property(dispid::kExtenderWidth).toDouble(), 4680);
    EXPECT_DOUBLE_EQ(site->property(dispid::kExtenderHeight).toDouble(), 735);
    EXPECT_FALSE(site->property(dispid::kExtenderVisible).toBool());
    // A fractional position shows that the value is kept as it was set and not rounded to whole
    // pixels or twips.
    site->setProperty(QStringLiteral("Left"), Variant(98.5));
    EXPECT_DOUBLE_EQ(site->control()->left(), 98.5);  // twips exactly as set
    EXPECT_EQ(site->property(QStringLiteral("Name")).toString(), QStringLiteral("gauge1"));
    // The control itself knows no Visible: only the extender does.
    EXPECT_EQ(LateBound(Ref<IDispatch>::share(site->object())).idOfName(QStringLiteral("Caption")),
              gauge::kCaption);
    EXPECT_THROW(
        LateBound(Ref<IDispatch>::share(site->object())).property(dispid::kExtenderVisible),
        RuntimeError);
}

// Takes the site by reference, so that each case can make its failing call on a control placed by
// the test body.
struct MemberError {
    const char* what;
    std::function<void(OleControlSite&)> call;
    int number;
    const char* text;  // a part of the description
};

class HostingMemberErrors : public Hosting, public testing::WithParamInterface<MemberError> {};

TEST_P(HostingMemberErrors, ArriveDistinctAndTheHostGoesOn) {
    auto site = place(std::nullopt);
    try {
        GetParam().call(*site);
        FAIL() << GetParam().what << ": nothing raised";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), GetParam().number) << GetParam().what;
        EXPECT_TRUE(e.description().contains(QLatin1String(GetParam().text)))
            << GetParam().what << ": " << e.what();
    }
    // A new gauge has level 5. Finding it unchanged shows that the failed call altered nothing and
    // that the control still answers.
    EXPECT_EQ(site->property(gauge::kLevel).toInt32(), 5);
}

// Most cases are stopped before the gauge's own code runs: Step without arguments must be refused
// by count, since its body reads args[0] unchecked, and "lots" fails in conversion. Only -1
// reaches setLevel, which throws before it assigns, so the caller sees the gauge's own number and
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostingMemberErrors,
    testing::Values(
        MemberError{"member not found", [](OleControlSite& s) { s.property(0x6803FFFF); }, 438,
                    "doesn't support"},
        MemberError{"name not found", [](OleControlSite& s) { s.property(QStringLiteral("Nope")); },
                    438, "Nope"},
        MemberError{"wrong argument count", [](OleControlSite& s) { s.call(gauge::kStep); }, 450,
                    "Wrong number"},
        MemberError{"type mismatch",
                    [](OleControlSite& s) { s.setProperty(gauge::kLevel, Variant("lots")); }, 13,
                    "Type mismatch"},
        MemberError{
            "raised inside a member",
            [](OleControlSite& s) { s.setProperty(gauge::kLevel, Variant(std::int32_t{-1})); }, 380,
            "never negative"}));

TEST_F(Hosting, AnErrorWhileReadingReachesTheHost) {
    PropertyBag stored;
    stored.set(QStringLiteral("Level"), Variant("lots"));
    try {
        // The settings are read while the site is being constructed, so the error leaves the
        // constructor and no site exists afterwards.
        place(stored);
        FAIL() << "nothing raised";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 13);
        // The source names the control in which reading failed, not the host.
        EXPECT_EQ(e.source(), QStringLiteral("Gauge"));
    }
}

// The reason is kept apart from the number because two different reasons share the number 429.
struct CreateFailure {
    const char* what;
    Guid classId;
    const char* progId;
    CreateError::Reason reason;
    int number;
    std::vector<const char*> named;  // parts the message must name
};

class HostingCreateErrors : public Hosting, public testing::WithParamInterface<CreateFailure> {};

TEST_P(HostingCreateErrors, NameTheClassAndTheModule) {
    const CreateFailure& c = GetParam();
    try {
        OleControlSite site(&form, {QStringLiteral("x"), c.classId, QString::fromLatin1(c.progId),
                                    std::nullopt, true});
        FAIL() << c.what << ": created";
    } catch (const CreateError& e) {
        EXPECT_EQ(e.reason(), c.reason) << c.what << ": " << e.what();
        EXPECT_EQ(e.number(), c.number) << c.what;
        // Every failure must name the class id, whatever else the case expects in the message.
        EXPECT_TRUE(e.description().contains(c.classId.toString())) << e.what();
        for (const char* part : c.named)
            EXPECT_TRUE(e.description().contains(QLatin1String(part)))
                << c.what << ": " << e.what();
    }
    // A constructor that throws must not leave a half-made control registered with the form.
    EXPECT_TRUE(form.controls().empty());
}

// The cases follow the steps of creation: finding the class, finding the module file, finding its
// entry points, and asking the factory for an object. The missing-module case passes an empty
// programmatic id, yet expects "FormsrtTest.Missing" in the message, so that name cannot come from
// the caller. Refusing throws error 7 in its constructor, but the host reports it as 429 with the
// reason FactoryFailed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostingCreateErrors,
    testing::Values(CreateFailure{"class not registered",
                                  kUnregistered,
                                  "FormsrtTest.Nowhere",
                                  CreateError::Reason::ClassNotRegistered,
                                  429,
                                  {"FormsrtTest.Nowhere", "test_ole_hosting.manifest",
                                   "not registered"}},
                    CreateFailure{"module missing",
                                  kMissingModule,
                                  "",
                                  CreateError::Reason::ModuleMissing,
                                  53,
                                  {"FormsrtTest.Missing", "no-such-module.so", "does not exist"}},
                    CreateFailure{"module without the exports",
                                  kNoExports,
                                  "FormsrtTest.NoExports",
                                  CreateError::Reason::ExportsMissing,
                                  453,
                                  {"ole_test_noexports.so", "DllGetClassObject"}},
                    CreateFailure{"factory refusing",
                                  gauge::Refusing::classId,
                                  "FormsrtTest.Refusing",
                                  CreateError::Reason::FactoryFailed,
                                  429,
                                  {"FormsrtTest.Refusing", "ole_test_gauge.so", "refused"}}));

// The module says which version of the interface it was built for; one of
// another version is refused before anything of it is called, by a host and
// by a tool reading its description.
TEST_F(Hosting, AModuleBuiltForAnotherInterfaceVersionIsRefusedNamingBoth) {
    // One above the current version, the same sum that gauge_module.cpp uses when GAUGE_OTHER_ABI
    // is defined.
    const QString builtFor = QString::number(ModuleInfo::kAbiVersion + 1);
    const QString current = QString::number(ModuleInfo::kAbiVersion);
    // Shared by both attempts below, so that creating a control and only describing a module must
    // fail in the same way.
    const auto expectRefusal = [&](const CreateError& e) {
        EXPECT_EQ(e.reason(), CreateError::Reason::AbiMismatch) << e.what();
        EXPECT_EQ(e.number(), 48);
        EXPECT_TRUE(e.description().contains(QStringLiteral(OTHER_ABI_MODULE))) << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("version %1").arg(builtFor)))
            << e.what();
        EXPECT_TRUE(e.description().contains(QStringLiteral("version %1").arg(current)))
            << e.what();
    };
    try {
        OleControlSite site(&form, {QStringLiteral("x"), kOtherAbi,
                                    QStringLiteral("FormsrtTest.OtherAbi"), std::nullopt, true});
        FAIL() << "created";
    } catch (const CreateError& e) {
        expectRefusal(e);
        // Checked for the host only: moduleInfo is given a path and knows of no class.
        EXPECT_TRUE(e.description().contains(kOtherAbi.toString())) << e.what();
    }
    try {
        moduleInfo(QStringLiteral(OTHER_ABI_MODULE));
        FAIL() << "described";
    } catch (const CreateError& e) {
        expectRefusal(e);
    }
    // The refused module must not remain loaded after either attempt.
    EXPECT_FALSE(loadedModules().contains(QStringLiteral(OTHER_ABI_MODULE)));
}

TEST_F(Hosting, AModuleIsUnloadedOnceItsLastObjectIsGone) {
    {
        auto site = place(std::nullopt);
        // A sweep while the control is alive must leave its module in place, since the control's
        // code is in it.
        freeUnusedModules();
        EXPECT_TRUE(loadedModules().contains(QStringLiteral(GAUGE_MODULE)));
    }
    // No further sweep is asked for here: once the site is destroyed, the module is expected to be
    // gone already.
    EXPECT_FALSE(loadedModules().contains(QStringLiteral(GAUGE_MODULE)));
}

}  // namespace
