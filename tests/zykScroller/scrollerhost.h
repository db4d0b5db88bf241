#pragma once
// A host for the scrolling-text control, as a form holds it: the control is
// created by class id from the manifest beside the test program and driven
// by dispatch id. For checking, the host also looks at the instance's parts
// in process (the text box's twips place, the timer to tick it by hand).

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include <formsrt/core/font.h>
#include <formsrt/core/propertybag.h>
#include <formsrt/forms/container.h>
#include <formsrt/forms/textbox.h>
#include <formsrt/forms/timer.h>
#include <formsrt/ole/host/loader.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include <zykScroller/ids.h>

namespace scrollertest {

using namespace formsrt;
using namespace formsrt::ole;
namespace id = zyk::ids::dispid;

inline Variant fontValue(std::shared_ptr<Font> font) {
    return Variant(std::static_pointer_cast<Object>(std::move(font)));
}

// The player's stored instance lblScroll1, read from the player's own file.
inline PropertyBag playerBag() {
    QFile file(QStringLiteral(TAMBREL_PLAYER_BAG));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << TAMBREL_PLAYER_BAG;
    return PropertyBag::parse(file.readAll());
}

class ScrollerHost : public testing::Test {
protected:
    ScrollerHost() {
        form.setFont(Font::create({QStringLiteral("DejaVu Sans"), 10}));
        form.surface()->resize(800, 400);
        form.surface()->show();
    }
    ~ScrollerHost() override {
        sites.clear();
        freeUnusedModules();
    }

    // Places an instance: initialised (no bag) or read from stored.
    OleControlSite& place(std::optional<PropertyBag> stored = std::nullopt, bool userMode = true) {
        sites.push_back(std::make_unique<OleControlSite>(
            &form, OleControlSite::Options{QStringLiteral("lblScroll1"), zyk::ids::kClass,
                                           QString::fromLatin1(zyk::ids::kProgId),
                                           std::move(stored), userMode}));
        OleControlSite& site = *sites.back();
        QObject::connect(
            &site, &OleControlSite::controlEvent,
            [this](DispId event, const std::vector<Variant>&) { events.push_back(event); });
        QObject::connect(&site, &OleControlSite::propertyChanged,
                         [this](DispId member) { notices.push_back(member); });
        return site;
    }

    // The instance behind the site, as the container its parts sit on.
    static Container& instance(const OleControlSite& site) {
        auto* c = dynamic_cast<Container*>(site.object());
        if (!c)
            throw std::runtime_error("the control is not a container");
        return *c;
    }
    static TextBox& credits(const OleControlSite& site) {
        return *dynamic_cast<TextBox*>(instance(site).control(QStringLiteral("txtCredits")));
    }
    static Timer& timer(const OleControlSite& site) {
        return *instance(site).surface()->findChild<Timer*>(QStringLiteral("tmrScroll"));
    }
    // One tick of the control's timer, as the timer delivers it.
    static void tick(const OleControlSite& site, int count = 1) {
        for (int i = 0; i < count; ++i)
            emit timer(site).tick();
    }

    // The line height the control measures with font.
    double lineHeight(std::shared_ptr<Font> font) {
        Container measure;
        measure.setFont(std::move(font));
        return roundToInt32(measure.textHeight(QStringLiteral("TEST")));
    }
    float widthOf(std::shared_ptr<Font> font, const QString& text) {
        Container measure;
        measure.setFont(std::move(font));
        return measure.textWidth(text);
    }

    Container form;
    std::vector<std::unique_ptr<OleControlSite>> sites;
    std::vector<DispId> events;
    std::vector<DispId> notices;
};

}  // namespace scrollertest
