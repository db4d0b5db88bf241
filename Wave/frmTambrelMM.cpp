#include "frmTambrelMM.h"

#include <QFile>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <optional>

#include <formsrt/core/error.h>
#include <formsrt/core/font.h>
#include <formsrt/core/propertybag.h>
#include <formsrt/core/units.h>
#include <formsrt/forms/app.h>
#include <formsrt/forms/commandbutton.h>
#include <formsrt/forms/focusoverlay.h>
#include <formsrt/forms/label.h>
#include <formsrt/forms/menu.h>
#include <formsrt/forms/messagebox.h>
#include <formsrt/forms/picturebox.h>
#include <formsrt/forms/scrollbar.h>
#include <formsrt/forms/textbox.h>
#include <formsrt/forms/ui.h>
#include <formsrt/ole/abi/interfaces.h>
#include <formsrt/ole/host/loader.h>
#include <formsrt/ole/host/olecontrolsite.h>
#include <tambrel/browser/webbrowser.h>
#include <tambrel/dialogs/commondialog.h>
#include <tambrel/media/mmcontrol.h>
#include <zykScroller/ids.h>
#include <zykScroller/scroller.h>
#include "filedrop.h"
#include "progress.h"
#include "resources.h"
#include "seekbar.h"
#include "songtext.h"

namespace tambrel {

using formsrt::Alignment;
using formsrt::BorderStyle;
using formsrt::Control;
using formsrt::Font;
using formsrt::MsgBox;
using formsrt::OleColor;
using formsrt::Variant;
namespace ui = formsrt::ui;

const char* const frmTambrelMM::kMarqueeModule = "libzykScroller.so";
const char* const frmTambrelMM::kNoFileWarning = "You Must Select a File to Play";

namespace {

constexpr OleColor kBlack = 0x00000000;
constexpr OleColor kRed = 0x000000FF;
constexpr OleColor kYellow = 0x0000FFFF;
constexpr OleColor kGreen = 0x0000FF00;
constexpr OleColor kLightRed = 0x00C0C0FF;

// The Open dialog's flags: several files, the one dialog style, long names.
constexpr std::int32_t kOpenFlags = dialogs::CommonDialog::AllowMultiSelect |
                                    dialogs::CommonDialog::Explorer |
                                    dialogs::CommonDialog::LongNames;
constexpr std::int16_t kMaxNameLength = 3000;
constexpr std::uint16_t kStatusInterval = 50;

// The window's font, and the same in a larger size for the title and the
// times.
constexpr ui::FontSpec kWindowFont{.name = "Digiface", .size = 8.25, .weight = 700};
constexpr ui::FontSpec kDisplayFont{.name = "Digiface", .size = 9.75, .weight = 700};

// The controls as they are stored, in the order they are created. Places and
// sizes are twips.
constexpr ui::Label kLblTitle{.name = "lblTitle",
                              .at = {1080, 0, 4680, 735},
                              .caption = "Use Button on Right to make selection",
                              .fore = kYellow,
                              .back = kBlack,
                              .border = BorderStyle::FixedSingle,
                              .alignment = Alignment::Center,
                              .font = kDisplayFont,
                              .access = {.description = "The song's title"}};
// Created by class id once the others are (createMarquee()).
constexpr ui::Hosted kLblScroll1{
    .name = "lblScroll1",
    .at = {1080, 0, 4680, 735},
    .visible = false,
    .access = {.tabIndex = 2,
               .name = "Song title",
               .description = "The song's title, scrolling while the song plays"}};
constexpr ui::PictureButton kCmdDeviceWave{
    .name = "cmdDeviceWave",
    .at = {6000, 0, 735, 705},
    .picture = notesPicture,
    .toolTip = "Wave",
    .access = {.tabIndex = 0,
               .name = "Choose a song",
               .description = "Opens a WAV file on the button bar"}};
constexpr ui::ScrollBar kHsbPosition{
    .name = "hsbPosition",
    .at = {1080, 720, 4695, 255},
    .min = 0,
    .max = 100,
    .value = 0,
    .access = {.tabIndex = 5,
               .name = "Position",
               .description = "How much of the song has played, in percent"}};
constexpr ui::Line kLine2{.name = "Line2", .from = {1800, 960}, .to = {1800, 1200}, .color = kRed};
constexpr ui::Label kLabel3{
    .name = "Label3", .at = {1920, 1080, 615, 255}, .caption = "25%", .fore = kRed};
constexpr ui::Line kLine1{.name = "Line1", .from = {3480, 960}, .to = {3480, 1200}, .color = kRed};
constexpr ui::Label kLabel2{
    .name = "Label2", .at = {3720, 1080, 615, 255}, .caption = "50%", .fore = kRed};
constexpr ui::Line kLine3{.name = "Line3", .from = {5040, 960}, .to = {5040, 1200}, .color = kRed};
constexpr ui::Label kLabel4{
    .name = "Label4", .at = {5280, 1080, 615, 255}, .caption = "75%", .fore = kRed};
constexpr ui::Label kLblSongsDuration{.name = "lblSongsDuration",
                                      .at = {1080, 1440, 1905, 420},
                                      .caption = "Duration: 00:00",
                                      .fore = kLightRed,
                                      .back = kBlack,
                                      .border = BorderStyle::FixedSingle,
                                      .alignment = Alignment::Center,
                                      .font = kDisplayFont,
                                      .access = {.description = "The song's duration"}};
constexpr ui::Label kLblTimeRun{.name = "lblTimeRun",
                                .at = {3240, 1440, 2490, 420},
                                .caption = "   Elapsed Time: 00:00",
                                .fore = kGreen,
                                .back = kBlack,
                                .border = BorderStyle::FixedSingle,
                                .alignment = Alignment::Center,
                                .font = kDisplayFont,
                                .access = {.description = "The time the song has played"}};
constexpr ui::Hosted kMMControl1{
    .name = "MMControl1", .at = {1680, 1920, 3120, 330}, .access = {.tabIndex = 1}};
constexpr ui::TextBox kTxtGetWaveFile{.name = "txtGetWaveFile",
                                      .at = {5280, 1920, 1335, 285},
                                      .visible = false,
                                      .access = {.tabIndex = 3}};
constexpr ui::PictureBox kPicture1{.name = "Picture1",
                                   .at = {0, -360, 975, 1575},
                                   .back = formsrt::color::kButtonFace,
                                   .border = BorderStyle::None,
                                   .visible = false,
                                   .access = {.tabIndex = 4}};
// On Picture1.
constexpr ui::Hosted kWebBrowser1{
    .name = "WebBrowser1",
    .at = {0, 0, 1095, 1335},
    .visible = false,
    .access = {.name = "Playback animation", .description = "Moves while the song plays"}};

formsrt::PropertyBag storedMarqueeBag() {
    QFile file(QStringLiteral(":/frmTambrelMM/lblScroll1.bag"));
    if (!file.open(QIODevice::ReadOnly))
        throw formsrt::RuntimeError(53, QStringLiteral("File not found: %1").arg(file.fileName()));
    return formsrt::PropertyBag::parse(file.readAll());
}

}  // namespace

struct frmTambrelMM::Private {
    formsrt::Form& about;
    std::unique_ptr<formsrt::ole::OleControlSite> marquee;
    std::unique_ptr<dialogs::CommonDialog> dialog;
    Control* browser = nullptr;  // WebBrowser1 as placed inside Picture1
    SeekBar* seekBar = nullptr;  // hsbPosition as the way through the song
    bool warning = false;        // the no-file warning shows
};

frmTambrelMM::frmTambrelMM(formsrt::Form& about)
    : Form(QStringLiteral("frmTambrelMM")), d(new Private{about, {}, {}, nullptr, nullptr, false}) {
    setUpWindow();
    createControls();
    createMarquee();
    createMenu();
    connectEvents();
}

// The marquee's site goes before the window's controls, as it must.
frmTambrelMM::~frmTambrelMM() = default;

void frmTambrelMM::setUpWindow() {
    setCaption(QStringLiteral("Tambrel"));
    setIcon(programIcon());
    setFormBorderStyle(Sizable);
    setMaxButton(false);
    setStartUpPosition(CenterScreen);
    setClientSize(6840, 2310);
    setBackColor(formsrt::color::kButtonFace);
    // Set before the controls: each new control takes a copy.
    setFont(Font::create(kWindowFont.description()));
    setAutoRedraw(true);
}

void frmTambrelMM::createControls() {
    ui.lblTitle = ui::add(*this, kLblTitle);
    ui.cmdDeviceWave = ui::add(*this, kCmdDeviceWave);
    ui.hsbPosition = ui::add(*this, kHsbPosition);
    ui.Line2 = ui::add(*this, kLine2);
    ui.Label3 = ui::add(*this, kLabel3);
    ui.Line1 = ui::add(*this, kLine1);
    ui.Label2 = ui::add(*this, kLabel2);
    ui.Line3 = ui::add(*this, kLine3);
    ui.Label4 = ui::add(*this, kLabel4);
    ui.lblSongsDuration = ui::add(*this, kLblSongsDuration);
    ui.lblTimeRun = ui::add(*this, kLblTimeRun);
    ui.MMControl1 = new media::MMControl;
    ui::add(*this, kMMControl1, ui.MMControl1);
    ui.txtGetWaveFile = ui::add(*this, kTxtGetWaveFile);
    ui.Picture1 = ui::add(*this, kPicture1);
    ui.WebBrowser1 = new browser::WebBrowser;
    d->browser = ui::add(*ui.Picture1->inner(), kWebBrowser1, ui.WebBrowser1);
    // The page covers the browser and its frame clips it: the focus shows
    // around the part that shows. The frame belongs to the browser.
    new formsrt::FocusOverlay(ui.WebBrowser1);
    d->dialog = std::make_unique<dialogs::CommonDialog>(window());
    ui.cdlCommon = d->dialog.get();
    d->seekBar = new SeekBar(*ui.hsbPosition, *ui.MMControl1);
}

// The marquee is created from its module by class id and reads the window's
// stored settings. Without it the window still works: the plain title label
// stays in its place, and the user is told once which class and module are
// missing.
void frmTambrelMM::createMarquee() {
    const ui::Hosted& row = kLblScroll1;
    const QString progId = QString::fromLatin1(zyk::ids::kProgId);
    // The one message of a marquee that fails, naming its class and module.
    const auto report = [progId](const QString& failure, int number, const QString& description) {
        MsgBox::show(QStringLiteral("The scrolling title cannot be shown: class %1 (\"%2\") from "
                                    "the module \"%3\" %4.\n\n%5 (error %6)")
                         .arg(zyk::ids::kClass.toString(), progId,
                              QString::fromLatin1(kMarqueeModule), failure, description)
                         .arg(number),
                     MsgBox::OKOnly | MsgBox::Critical, QStringLiteral("Tambrel"));
    };
    try {
        d->marquee = std::make_unique<formsrt::ole::OleControlSite>(
            this,
            formsrt::ole::OleControlSite::Options{QString::fromLatin1(row.name), zyk::ids::kClass,
                                                  progId, storedMarqueeBag(), true});
        // Showing comes from the window system, with no caller to raise to.
        QObject::connect(d->marquee.get(), &formsrt::ole::OleControlSite::notificationFailed,
                         d->marquee.get(), [report](int number, const QString& description) {
                             report(QStringLiteral("failed while it was shown"), number,
                                    description);
                         });
        d->marquee->move(row.at.left, row.at.top, row.at.width, row.at.height);
        d->marquee->setVisible(row.visible);
        ui::apply(*this, *d->marquee->control(), row.access);
        ui.lblScroll1 = d->marquee.get();
    } catch (const formsrt::RuntimeError& e) {
        report(QStringLiteral("could not be created"), e.number(), e.description());
    }
}

void frmTambrelMM::createMenu() {
    ui.myFile = addMenu(QStringLiteral("myFile"), QStringLiteral("File"));
    ui.myAbout = ui.myFile->addItem(QStringLiteral("myAbout"), QStringLiteral("About"));
    ui.MyExit = ui.myFile->addItem(QStringLiteral("MyExit"), QStringLiteral("Exit"));
}

void frmTambrelMM::connectEvents() {
    connect(this, &Form::unloaded, this, &frmTambrelMM::releaseControls);
    connect(this, &Form::resized, this, &frmTambrelMM::Form_Resize);
    connect(ui.cmdDeviceWave, &formsrt::CommandButton::clicked, this,
            &frmTambrelMM::cmdDeviceWave_Click);
    connect(ui.MMControl1, &media::MMControl::playClick, this, &frmTambrelMM::MMControl1_PlayClick);
    connect(ui.MMControl1, &media::MMControl::stopClick, this, &frmTambrelMM::MMControl1_StopClick);
    connect(ui.MMControl1, &media::MMControl::done, this, &frmTambrelMM::MMControl1_Done);
    connect(ui.MMControl1, &media::MMControl::statusUpdate, this,
            &frmTambrelMM::MMControl1_StatusUpdate);
    connect(ui.myAbout, &formsrt::MenuItem::clicked, this, &frmTambrelMM::myAbout_Click);
    connect(ui.MyExit, &formsrt::MenuItem::clicked, this, &frmTambrelMM::MyExit_Click);
    // A file dropped on the window is taken as the command line's is, while
    // the window is loaded.
    connect(new FileDrop(*window()), &FileDrop::dropped, this, [this](const QString& path) {
        if (ui.MMControl1)
            chooseAndPlay(path);
    });
}

// The controls and the device belong to the window, so unloading it, by Exit
// or by its close box, destroys them: the bar closes its device and the sound
// stops at once, and the marquee's timer and the page's animation stop with
// their controls. The controls go once control is back in the event loop: an
// unload can come while one of them waits in a loop of its own (the bar's
// message box, when a quit signal or a media key ends the program).
void frmTambrelMM::releaseControls() {
    // Nothing the bar says while it closes reaches the window's handlers.
    QObject::disconnect(ui.MMControl1, nullptr, this, nullptr);
    ui.MMControl1->setCommand(QStringLiteral("close"));
    d->marquee.reset();  // the site goes before the controls around it
    for (Control* control : controls())
        control->deleteLater();
    d->dialog.reset();
    d->browser = nullptr;
    d->seekBar = nullptr;  // goes with the position bar
    ui = Ui{.myFile = ui.myFile, .myAbout = ui.myAbout, .MyExit = ui.MyExit};
}

QString frmTambrelMM::GetSongTitle(const QString& SongFile) const {
    return tambrel::GetSongTitle(SongFile);
}

QString frmTambrelMM::FormatTime(std::int32_t milliseconds) const {
    return tambrel::FormatTime(milliseconds);
}

// Presses that come while the warning shows (the bus's, whose calls run in
// its modal loop) add no second box over it: the one showing says it.
void frmTambrelMM::warnNoFile() {
    if (d->warning)
        return;
    d->warning = true;
    const auto shown = qScopeGuard([this] { d->warning = false; });
    MsgBox::show(QString::fromLatin1(kNoFileWarning), MsgBox::OKOnly | MsgBox::Exclamation,
                 QStringLiteral("Tambrel"));
}

// The browser hangs from the window's outer size, up and to the left of its
// frame, so the part of the page that shows is the same at every size.
void frmTambrelMM::Form_Resize() {
    d->browser->move(formsrt::units::pixelsToTwipsX(-12), formsrt::units::pixelsToTwipsY(-19),
                     width(), height());
}

void frmTambrelMM::cmdDeviceWave_Click() {
    ui.cdlCommon->setInitDir(formsrt::App::path());
    ui.cdlCommon->setFilter(QStringLiteral("WaveAudio (*.wav)|*.wav|"));
    ui.cdlCommon->setFlags(kOpenFlags);
    ui.cdlCommon->setMaxFileSize(kMaxNameLength);
    ui.cdlCommon->showOpen();
    takeChosenName();
}

void frmTambrelMM::chooseAndPlay(const QString& file) {
    ui.cdlCommon->setFileName(file);
    takeChosenName();
    ui.MMControl1->press(media::MediaButton::Play);
}

// What follows a choice in the Open dialog: the name it holds becomes the
// song, its title shows, and the device opens it.
void frmTambrelMM::takeChosenName() {
    SongPath = ui.cdlCommon->fileName();
    ui.txtGetWaveFile->setText(SongPath);
    if (ui.txtGetWaveFile->text().isEmpty()) {
        warnNoFile();
        return;
    }
    SongTitle = GetSongTitle(SongPath);
    ui.lblTitle->setCaption(SongTitle);
    ui.MMControl1->setNotify(false);
    ui.MMControl1->setWait(true);
    ui.MMControl1->setShareable(false);
    ui.MMControl1->setDeviceType(QStringLiteral("WaveAudio"));
    ui.MMControl1->setFileName(ui.cdlCommon->fileName());
    ui.MMControl1->setCommand(QStringLiteral("Open"));
    // Mixers list the stream by the song's title.
    ui.MMControl1->setStreamName(SongTitle);
    emit songChosen();
}

void frmTambrelMM::MMControl1_PlayClick(bool& /*cancel*/) {
    if (ui.txtGetWaveFile->text().isEmpty()) {
        warnNoFile();
        return;
    }
    ui.Picture1->setVisible(true);
    d->browser->setVisible(true);
    PicPath = formsrt::App::path() + QStringLiteral("/ondulet.html");
    ui.WebBrowser1->navigate(PicPath);
    ui.lblTimeRun->setCaption(QStringLiteral("00:00"));
    ui.lblTimeRun->setVisible(true);
    ui.MMControl1->setUpdateInterval(kStatusInterval);
    ui.lblSongsDuration->setVisible(true);
    ui.lblSongsDuration->setCaption(QStringLiteral(" Duration:  ") +
                                    FormatTime(ui.MMControl1->length()));
    ui.lblTitle->setVisible(false);
    if (ui.lblScroll1) {
        zyk::Scroller marquee(ui.lblScroll1);
        ui.lblScroll1->setProperty(formsrt::ole::dispid::kExtenderVisible, Variant::fromBool(true));
        marquee.setScrolling(true);
        marquee.setText(SongTitle);
    }
}

void frmTambrelMM::MMControl1_StopClick(bool& /*cancel*/) {
    haltDisplay();
}

// A play that ended by itself (played to its end, or failed while playing)
// or could not start. A play cut short by Stop has had its halt already,
// and one replaced by a new Open keeps the display until the next Play.
void frmTambrelMM::MMControl1_Done(int notifyCode) {
    if (notifyCode == media::MMControl::Successful || notifyCode == media::MMControl::Failure)
        haltDisplay();
}

void frmTambrelMM::haltDisplay() {
    ui.Picture1->setVisible(false);
    d->browser->setVisible(false);
    if (ui.lblScroll1) {
        zyk::Scroller(ui.lblScroll1).setScrolling(false);
        ui.lblScroll1->setProperty(formsrt::ole::dispid::kExtenderVisible,
                                   Variant::fromBool(false));
    }
    ui.lblTitle->setVisible(true);
}

void frmTambrelMM::MMControl1_StatusUpdate() {
    ui.MMControl1->setTimeFormat(0);
    ui.lblTimeRun->setCaption(QStringLiteral("Elapsed Time ") + QStringLiteral(" ") +
                              FormatTime(ui.MMControl1->position()));
    const std::int32_t length = ui.MMControl1->length();
    d->seekBar->show(PercentPlayed(ui.MMControl1->position(), length));
}

void frmTambrelMM::myAbout_Click() {
    d->about.show();
}

// A quit from outside may come after the window has unloaded, its controls
// gone, while the About window still shows: there is nothing left to close.
void frmTambrelMM::MyExit_Click() {
    if (!isLoaded())
        return;
    ui.MMControl1->setCommand(QStringLiteral("close"));
    unload();
}

}  // namespace tambrel
