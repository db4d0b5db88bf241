#include "frmAboutTambrel.h"

#include <cmath>

#include <formsrt/core/font.h>
#include <formsrt/forms/app.h>
#include <formsrt/forms/image.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/picturebox.h>
#include "modtxtEffect.h"
#include "resources.h"

namespace tambrel {

using formsrt::Font;
using formsrt::Label;

const char* const frmAboutTambrel::kClosingCredit = "Thanks for listening with Tambrel";

namespace {

constexpr formsrt::OleColor kRed = 0x000000FF;
constexpr formsrt::OleColor kTeal = 0x00808000;
constexpr formsrt::OleColor kYellow = 0x0000FFFF;
constexpr formsrt::OleColor kPurple = 0x00800080;

Label* creditLabel(formsrt::Container* on, const char* name, double left, double top, double width,
                   double height, const QString& caption, formsrt::OleColor color, double points) {
    auto* label = new Label(on, QString::fromLatin1(name));
    label->move(left, top, width, height);
    label->setFont(Font::create({.name = "MS Sans Serif", .size = points, .weight = 700}));
    label->setForeColor(color);
    label->setAutoSize(true);
    label->setCaption(caption);
    return label;
}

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
    setUpWindow();
    createControls();
    // A window loaded again after closing starts as designed, not rolled up
    // with its closing caption.
    connect(this, &Form::loading, this, &frmAboutTambrel::setUpWindow);
    connect(this, &Form::loading, this, &frmAboutTambrel::Form_Load);
    connect(this, &Form::activated, this, &frmAboutTambrel::Form_Activate);
    connect(this, &Form::clicked, this, &frmAboutTambrel::Form_Click);
    connect(this, &Form::unloading, this, &frmAboutTambrel::Form_Unload);
}

frmAboutTambrel::~frmAboutTambrel() = default;

void frmAboutTambrel::setUpWindow() {
    setCaption(QStringLiteral("Tambrel"));
    setClientSize(4680, 2280);
}

void frmAboutTambrel::createControls() {
    Picture1 = new formsrt::PictureBox(this, QStringLiteral("Picture1"));
    Picture1->setBorderStyle(0);
    Picture1->move(0, 0, 4695, 15);

    Image1 = new formsrt::Image(this, QStringLiteral("Image1"));
    Image1->move(645, 240, 480, 480);
    Image1->setPicture(programIcon().pixmap(32, 32));

    Label4 = creditLabel(this, "Label4", 1065, 1080, 2205, 195,
                         QStringLiteral(" By:  The Tambrel developers"), kRed, 8.25);
    Label5 = creditLabel(this, "Label5", 1425, 1800, 1965, 195,
                         QStringLiteral("Email:  tambrel@example.org"), kTeal, 8.25);
    Label6 = creditLabel(this, "Label6", 585, 1440, 3510, 195,
                         QStringLiteral("Web Page:  https://tambrel.example.org"), kYellow, 8.25);
    Label1 =
        creditLabel(this, "Label1", 1560, 480, 1350, 240, QStringLiteral("Tambrel"), kPurple, 9.75);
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

// Each step of the roll-up and of both slides waits until the window system
// has shown the one before (a frame): on a fast machine the steps would
// otherwise all pass before the first of them is on the screen.
void frmAboutTambrel::Form_Unload(bool& /*cancel*/) {
    // Roll up to the strip across the top.
    std::int32_t h = counter(height());
    while (h >= Picture1->height()) {
        h -= 40;
        const double next = h > Picture1->height() ? h : Picture1->height();
        setHeight(next);
        emit closingStep(Phase::RollUp, counter(next));
        formsrt::waitOneFrame();
    }

    setCaption(QString::fromLatin1(kClosingCredit));

    std::int32_t n = counter(top());
    while (n > 0) {
        move(left(), n, width(), height());
        emit closingStep(Phase::SlideUp, n);
        n -= 50;
        formsrt::waitOneFrame();
    }

    std::int32_t m = counter(left());
    while (m < formsrt::Screen::width()) {
        move(m, 0, width(), height());
        emit closingStep(Phase::SlideRight, m);
        m += 105;
        formsrt::waitOneFrame();
    }
}

}  // namespace tambrel
