#include "frmAboutTambrel.h"

#include <cmath>

#include <formsrt/forms/app.h>
#include <formsrt/forms/image.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/ui.h>
#include "modtxtEffect.h"
#include "resources.h"

namespace tambrel {

namespace ui = formsrt::ui;

const char* const frmAboutTambrel::kClosingCredit = "Thanks for listening with Tambrel";

namespace {

constexpr formsrt::OleColor kRed = 0x000000FF;
constexpr formsrt::OleColor kTeal = 0x00808000;
constexpr formsrt::OleColor kYellow = 0x0000FFFF;
constexpr formsrt::OleColor kPurple = 0x00800080;

constexpr ui::FontSpec kCreditFont{.name = "MS Sans Serif", .size = 8.25, .weight = 700};
constexpr ui::FontSpec kTitleFont{.name = "MS Sans Serif", .size = 9.75, .weight = 700};

QPixmap programPicture() {
    return programIcon().pixmap(32, 32);
}

// The controls as they are stored, in the order they are created. Places and
// sizes are twips; each credit takes the size of its text.
constexpr ui::PictureBox kPicture1{
    .name = "Picture1", .at = {0, 0, 4695, 15}, .border = formsrt::BorderStyle::None};
constexpr ui::Image kImage1{
    .name = "Image1", .at = {645, 240, 480, 480}, .picture = programPicture};
constexpr ui::Label kLabel4{.name = "Label4",
                            .at = {1065, 1080, 2205, 195},
                            .caption = " By:  The Tambrel developers",
                            .fore = kRed,
                            .font = kCreditFont,
                            .autoSize = true};
constexpr ui::Label kLabel5{.name = "Label5",
                            .at = {1425, 1800, 1965, 195},
                            .caption = "Email:  tambrel@example.org",
                            .fore = kTeal,
                            .font = kCreditFont,
                            .autoSize = true};
constexpr ui::Label kLabel6{.name = "Label6",
                            .at = {585, 1440, 3510, 195},
                            .caption = "Web Page:  https://tambrel.example.org",
                            .fore = kYellow,
                            .font = kCreditFont,
                            .autoSize = true};
constexpr ui::Label kLabel1{.name = "Label1",
                            .at = {1560, 480, 1350, 240},
                            .caption = "Tambrel",
                            .fore = kPurple,
                            .font = kTitleFont,
                            .autoSize = true};

// The animation's counters are 32-bit: a window or screen wider than 32767
// twips would overflow a 16-bit one.
std::int32_t counter(double twips) {
    return static_cast<std::int32_t>(std::nearbyint(twips));
}

}  // namespace

frmAboutTambrel::frmAboutTambrel() : Form(QStringLiteral("frmAboutTambrel")) {
    setIcon(programIcon());
    setMinButton(false);
    setMaxButton(false);
    setAccessibleRole(AccessibleRole::Dialog);
    window()->setAccessibleName(QStringLiteral("About Tambrel"));
    setUpWindow();
    // A window loaded again after closing starts as designed, not rolled up
    // with its closing caption.
    connect(this, &Form::loading, this, &frmAboutTambrel::setUpWindow);
    // The controls come with the first load: a player whose About is never
    // chosen does not lay out the credits (their font's metrics) at start.
    connect(this, &Form::loading, this, &frmAboutTambrel::createControls);
    connect(this, &Form::loading, this, &frmAboutTambrel::Form_Load);
    connect(this, &Form::activated, this, &frmAboutTambrel::Form_Activate);
    connect(this, &Form::clicked, this, &frmAboutTambrel::Form_Click);
    connect(this, &Form::keyDown, this, &frmAboutTambrel::Form_KeyDown);
    connect(this, &Form::unloading, this, &frmAboutTambrel::Form_Unload);
    // A program ended from outside does not wait for the effect or the
    // closing animation: the window goes with it at once.
    connect(formsrt::App::instance(), &formsrt::App::ending, this, [this] {
        programEnding_ = true;
        hide();
    });
}

frmAboutTambrel::~frmAboutTambrel() = default;

void frmAboutTambrel::setUpWindow() {
    setCaption(QStringLiteral("Tambrel"));
    setClientSize(4680, 2280);
}

void frmAboutTambrel::createControls() {
    if (ui.Picture1)
        return;  // they last from the first load to the window's end
    ui.Picture1 = ui::add(*this, kPicture1);
    ui.Image1 = ui::add(*this, kImage1);
    ui.Image1->widget()->setAccessibleName(QStringLiteral("Tambrel's icon"));
    ui.Label4 = ui::add(*this, kLabel4);
    ui.Label5 = ui::add(*this, kLabel5);
    ui.Label6 = ui::add(*this, kLabel6);
    ui.Label1 = ui::add(*this, kLabel1);
}

void frmAboutTambrel::Form_Load() {
    // Centred on the area windows are placed in, as the main window is, so a
    // desktop panel does not shift one of them against the other.
    const QRectF area = formsrt::Screen::availableArea();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void frmAboutTambrel::Form_Activate() {
    modtxtEffect::TextEffect(*this, QString(), 12, 12, 0, 128, 0, formsrt::color::rgb(128, 0, 0));
}

void frmAboutTambrel::Form_Click() {
    unload();
}

// The keys that close a dialog close the window as a click does.
void frmAboutTambrel::Form_KeyDown(Qt::Key key, Qt::KeyboardModifiers /*modifiers*/) {
    switch (key) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Form_Click();
            break;
        default:
            break;
    }
}

// Each step of the roll-up and of both slides waits until the window system
// has shown the one before (a frame): on a fast machine the steps would
// otherwise all pass before the first of them is on the screen.
void frmAboutTambrel::Form_Unload(bool& /*cancel*/) {
    // Roll up to the strip across the top.
    std::int32_t h = counter(height());
    while (h >= ui.Picture1->height() && !programEnding_) {
        h -= 40;
        const double next = h > ui.Picture1->height() ? h : ui.Picture1->height();
        setHeight(next);
        emit closingStep(Phase::RollUp, counter(next));
        formsrt::waitOneFrame();
    }

    setCaption(QString::fromLatin1(kClosingCredit));

    std::int32_t n = counter(top());
    while (n > 0 && !programEnding_) {
        move(left(), n, width(), height());
        emit closingStep(Phase::SlideUp, n);
        n -= 50;
        formsrt::waitOneFrame();
    }

    std::int32_t m = counter(left());
    while (m < formsrt::Screen::width() && !programEnding_) {
        move(m, 0, width(), height());
        emit closingStep(Phase::SlideRight, m);
        m += 105;
        formsrt::waitOneFrame();
    }
}

}  // namespace tambrel
