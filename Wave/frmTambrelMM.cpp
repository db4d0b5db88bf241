#include "frmTambrelMM.h"

#include <QFile>
#include <QWidget>
#include <optional>

#include "browser/webbrowser.h"
#include "core/error.h"
#include "core/font.h"
#include "core/propertybag.h"
#include "core/units.h"
#include "dialogs/commondialog.h"
#include "forms/app.h"
#include "forms/commandbutton.h"
#include "forms/label.h"
#include "forms/line.h"
#include "forms/menu.h"
#include "forms/messagebox.h"
#include "forms/picturebox.h"
#include "forms/scrollbar.h"
#include "forms/textbox.h"
#include "media/mmcontrol.h"
#include "ole/interfaces.h"
#include "ole/loader.h"
#include "ole/olecontrolsite.h"
#include "progress.h"
#include "resources.h"
#include "songtext.h"
#include "zykscroller_ids.h"

namespace tambrel {

using formsrt::Control;
using formsrt::Font;
using formsrt::MsgBox;
using formsrt::OleColor;
using formsrt::Variant;

const char* const frmTambrelMM::kMarqueeModule = "libzykScroller.so";
const char* const frmTambrelMM::kNoFileWarning = "You Must Select a File to Play";

namespace {

constexpr OleColor kDefault = 0xFFFFFFFF;  // the control's own colour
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

enum class Kind {
    Label,
    Marquee,
    PictureButton,
    ScrollBar,
    Line,
    Bar,
    TextBox,
    PictureBox,
    Browser
};

// One control of the window as it is stored. Places and sizes are twips; a
// line's four numbers are its end points (x1, y1, x2, y2).
struct ControlRow {
    const char* name;
    Kind kind;
    const char* container;  // nullptr: the window itself
    double left, top, width, height;
    const char* caption;
    OleColor fore = kDefault;
    OleColor back = kDefault;
    bool border = false;
    bool centred = false;
    double points = 0;  // 0: the window's font
    bool visible = true;
};

constexpr bool kHidden = false;
constexpr ControlRow kControls[] = {
    {"lblTitle", Kind::Label, nullptr, 1080, 0, 4680, 735, "Use Button on Right to make selection",
     kYellow, kBlack, true, true, 9.75},
    {"lblScroll1", Kind::Marquee, nullptr, 1080, 0, 4680, 735, nullptr, kDefault, kDefault, false,
     false, 0, kHidden},
    {"cmdDeviceWave", Kind::PictureButton, nullptr, 6000, 0, 735, 705, nullptr},
    {"hsbPosition", Kind::ScrollBar, nullptr, 1080, 720, 4695, 255, nullptr},
    {"Line2", Kind::Line, nullptr, 1800, 960, 1800, 1200, nullptr, kRed},
    {"Label3", Kind::Label, nullptr, 1920, 1080, 615, 255, "25%", kRed},
    {"Line1", Kind::Line, nullptr, 3480, 960, 3480, 1200, nullptr, kRed},
    {"Label2", Kind::Label, nullptr, 3720, 1080, 615, 255, "50%", kRed},
    {"Line3", Kind::Line, nullptr, 5040, 960, 5040, 1200, nullptr, kRed},
    {"Label4", Kind::Label, nullptr, 5280, 1080, 615, 255, "75%", kRed},
    {"lblSongsDuration", Kind::Label, nullptr, 1080, 1440, 1905, 420, "Duration: 00:00", kLightRed,
     kBlack, true, true, 9.75},
    {"lblTimeRun", Kind::Label, nullptr, 3240, 1440, 2490, 420, "   Elapsed Time: 00:00", kGreen,
     kBlack, true, true, 9.75},
    {"MMControl1", Kind::Bar, nullptr, 1680, 1920, 3120, 330, nullptr},
    {"txtGetWaveFile", Kind::TextBox, nullptr, 5280, 1920, 1335, 285, nullptr, kDefault, kDefault,
     false, false, 0, kHidden},
    {"Picture1", Kind::PictureBox, nullptr, 0, -360, 975, 1575, nullptr, kDefault,
     formsrt::color::kButtonFace, false, false, 0, kHidden},
    {"WebBrowser1", Kind::Browser, "Picture1", 0, 0, 1095, 1335, nullptr, kDefault, kDefault, false,
     false, 0, kHidden},
};

// What a screen reader says of the controls that show or choose the song. A
// label with no name of its own is read by its caption, which is what it
// shows: the title, the duration or the time played.
struct AccessibleRow {
    const char* control;
    const char* name;  // nullptr: the caption
    const char* description;
};
constexpr AccessibleRow kAccessible[] = {
    {"cmdDeviceWave", "Choose a song", "Opens a WAV file on the button bar"},
    {"hsbPosition", "Position", "How much of the song has played, in percent"},
    {"lblTitle", nullptr, "The song's title"},
    {"lblSongsDuration", nullptr, "The song's duration"},
    {"lblTimeRun", nullptr, "The time the song has played"},
};

// Tab order, first to last; labels and lines follow and take no focus.
constexpr const char* kTabOrder[] = {"cmdDeviceWave",  "MMControl1", "lblScroll1",
                                     "txtGetWaveFile", "Picture1",   "hsbPosition"};

Font::Description digiface(double points, int weight, bool italic = false) {
    return {.name = QStringLiteral("Digiface"), .size = points, .weight = weight, .italic = italic};
}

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
};

frmTambrelMM::frmTambrelMM(formsrt::Form& about)
    : Form(QStringLiteral("frmTambrelMM")), d(new Private{about, {}, {}, nullptr}) {
    setUpWindow();
    createControls();
    createMarquee();
    describeForScreenReaders();
    setTabOrder();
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
    setFont(Font::create(digiface(8.25, 700)));
    setAutoRedraw(true);
}

void frmTambrelMM::createControls() {
    for (const ControlRow& row : kControls) {
        formsrt::Container* on = this;
        if (row.container)
            on = dynamic_cast<formsrt::PictureBox*>(control(QString::fromLatin1(row.container)));
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromLatin1(row.caption ? row.caption : "");
        Control* made = nullptr;
        switch (row.kind) {
            case Kind::Label: {
                auto* label = new formsrt::Label(on, name);
                label->setCaption(caption);
                label->setBorderStyle(row.border ? 1 : 0);
                label->setAlignment(row.centred ? 2 : 0);
                made = label;
                break;
            }
            case Kind::Marquee:
                continue;  // created by class id, after the table
            case Kind::PictureButton: {
                auto* button = new formsrt::CommandButton(on, name);
                button->setPicture(notesPicture());
                button->setToolTipText(QStringLiteral("Wave"));
                made = cmdDeviceWave = button;
                break;
            }
            case Kind::ScrollBar: {
                auto* bar = new formsrt::ScrollBar(on, name);
                bar->setMin(0);
                bar->setMax(100);
                bar->setValue(0);
                made = hsbPosition = bar;
                break;
            }
            case Kind::Line: {
                auto* line = new formsrt::Line(on, name);
                line->setPoints(row.left, row.top, row.width, row.height);
                line->setBorderColor(row.fore);
                line->setBorderWidth(1);
                line->setVisible(row.visible);
                continue;
            }
            case Kind::Bar:
                MMControl1 = new media::MMControl;
                made = new Control(on, name, MMControl1);
                break;
            case Kind::TextBox:
                made = txtGetWaveFile = new formsrt::TextBox(on, name);
                break;
            case Kind::PictureBox: {
                auto* box = new formsrt::PictureBox(on, name);
                box->setBorderStyle(0);
                box->setBackColor(row.back);
                made = Picture1 = box;
                break;
            }
            case Kind::Browser:
                WebBrowser1 = new browser::WebBrowser;
                made = d->browser = new Control(on, name, WebBrowser1);
                break;
        }
        made->move(row.left, row.top, row.width, row.height);
        if (row.points > 0)
            made->setFont(Font::create(digiface(row.points, 700)));
        if (row.kind == Kind::Label) {
            if (row.fore != kDefault)
                made->setForeColor(row.fore);
            if (row.back != kDefault)
                made->setBackColor(row.back);
        }
        made->setVisible(row.visible);
    }
    const auto label = [this](const char* name) {
        return dynamic_cast<formsrt::Label*>(control(QString::fromLatin1(name)));
    };
    lblTitle = label("lblTitle");
    Label3 = label("Label3");
    Label2 = label("Label2");
    Label4 = label("Label4");
    lblSongsDuration = label("lblSongsDuration");
    lblTimeRun = label("lblTimeRun");
    const auto line = [this](const char* name) {
        return dynamic_cast<formsrt::Line*>(control(QString::fromLatin1(name)));
    };
    Line1 = line("Line1");
    Line2 = line("Line2");
    Line3 = line("Line3");
    d->dialog = std::make_unique<dialogs::CommonDialog>(window());
    cdlCommon = d->dialog.get();
}

// The marquee is created from its module by class id and reads the window's
// stored settings. Without it the window still works: the plain title label
// stays in its place, and the user is told once which class and module are
// missing.
void frmTambrelMM::createMarquee() {
    const auto row = std::find_if(std::begin(kControls), std::end(kControls),
                                  [](const ControlRow& r) { return r.kind == Kind::Marquee; });
    const QString progId = QString::fromLatin1(zyk::ids::kProgId);
    try {
        d->marquee = std::make_unique<formsrt::ole::OleControlSite>(
            this,
            formsrt::ole::OleControlSite::Options{QString::fromLatin1(row->name), zyk::ids::kClass,
                                                  progId, storedMarqueeBag(), true});
        d->marquee->move(row->left, row->top, row->width, row->height);
        d->marquee->setVisible(row->visible);
        lblScroll1 = d->marquee.get();
    } catch (const formsrt::RuntimeError& e) {
        MsgBox::show(QStringLiteral("The scrolling title cannot be shown: class %1 (\"%2\") from "
                                    "the module \"%3\" could not be created.\n\n%4 (error %5)")
                         .arg(zyk::ids::kClass.toString(), progId,
                              QString::fromLatin1(kMarqueeModule), e.description())
                         .arg(e.number()),
                     MsgBox::OKOnly | MsgBox::Critical, QStringLiteral("Tambrel"));
    }
}

void frmTambrelMM::describeForScreenReaders() {
    for (const AccessibleRow& row : kAccessible) {
        QWidget* widget = control(QString::fromLatin1(row.control))->widget();
        if (row.name)
            widget->setAccessibleName(QString::fromLatin1(row.name));
        widget->setAccessibleDescription(QString::fromLatin1(row.description));
    }
}

void frmTambrelMM::setTabOrder() {
    int index = 0;
    for (const char* name : kTabOrder) {
        if (Control* c = control(QString::fromLatin1(name)))
            c->setTabIndex(index++);
    }
}

void frmTambrelMM::createMenu() {
    myFile = addMenu(QStringLiteral("myFile"), QStringLiteral("File"));
    myAbout = myFile->addItem(QStringLiteral("myAbout"), QStringLiteral("About"));
    MyExit = myFile->addItem(QStringLiteral("MyExit"), QStringLiteral("Exit"));
}

void frmTambrelMM::connectEvents() {
    connect(this, &Form::unloaded, this, &frmTambrelMM::releaseControls);
    connect(this, &Form::resized, this, &frmTambrelMM::Form_Resize);
    connect(cmdDeviceWave, &formsrt::CommandButton::clicked, this,
            &frmTambrelMM::cmdDeviceWave_Click);
    connect(MMControl1, &media::MMControl::playClick, this, &frmTambrelMM::MMControl1_PlayClick);
    connect(MMControl1, &media::MMControl::stopClick, this, &frmTambrelMM::MMControl1_StopClick);
    connect(MMControl1, &media::MMControl::done, this, &frmTambrelMM::MMControl1_Done);
    connect(MMControl1, &media::MMControl::statusUpdate, this,
            &frmTambrelMM::MMControl1_StatusUpdate);
    connect(myAbout, &formsrt::MenuItem::clicked, this, &frmTambrelMM::myAbout_Click);
    connect(MyExit, &formsrt::MenuItem::clicked, this, &frmTambrelMM::MyExit_Click);
}

// The controls and the device belong to the window, so unloading it, by Exit
// or by its close box, destroys them: the bar closes its device and the sound
// stops at once, and the marquee's timer and the page's animation stop with
// their controls. The controls go once control is back in the event loop: an
// unload can come while one of them waits in a loop of its own (the bar's
// message box, when a quit signal or a media key ends the program).
void frmTambrelMM::releaseControls() {
    // Nothing the bar says while it closes reaches the window's handlers.
    QObject::disconnect(MMControl1, nullptr, this, nullptr);
    MMControl1->setCommand(QStringLiteral("close"));
    d->marquee.reset();  // the site goes before the controls around it
    for (Control* control : controls())
        control->deleteLater();
    d->dialog.reset();
    d->browser = nullptr;
    lblTitle = Label3 = Label2 = Label4 = lblSongsDuration = lblTimeRun = nullptr;
    Line1 = Line2 = Line3 = nullptr;
    lblScroll1 = nullptr;
    cmdDeviceWave = nullptr;
    hsbPosition = nullptr;
    MMControl1 = nullptr;
    txtGetWaveFile = nullptr;
    Picture1 = nullptr;
    WebBrowser1 = nullptr;
    cdlCommon = nullptr;
}

QString frmTambrelMM::GetSongTitle(const QString& SongFile) const {
    return tambrel::GetSongTitle(SongFile);
}

QString frmTambrelMM::FormatTime(std::int32_t milliseconds) const {
    return tambrel::FormatTime(milliseconds);
}

void frmTambrelMM::warnNoFile() {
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
    cdlCommon->setInitDir(formsrt::App::path());
    cdlCommon->setFilter(QStringLiteral("WaveAudio (*.wav)|*.wav|"));
    cdlCommon->setFlags(kOpenFlags);
    cdlCommon->setMaxFileSize(kMaxNameLength);
    cdlCommon->showOpen();
    takeChosenName();
}

void frmTambrelMM::chooseAndPlay(const QString& file) {
    cdlCommon->setFileName(file);
    takeChosenName();
    MMControl1->press(media::MediaButton::Play);
}

// What follows a choice in the Open dialog: the name it holds becomes the
// song, its title shows, and the device opens it.
void frmTambrelMM::takeChosenName() {
    SongPath = cdlCommon->fileName();
    txtGetWaveFile->setText(SongPath);
    if (txtGetWaveFile->text().isEmpty()) {
        warnNoFile();
        return;
    }
    SongTitle = GetSongTitle(SongPath);
    lblTitle->setCaption(SongTitle);
    MMControl1->setNotify(false);
    MMControl1->setWait(true);
    MMControl1->setShareable(false);
    MMControl1->setDeviceType(QStringLiteral("WaveAudio"));
    MMControl1->setFileName(cdlCommon->fileName());
    MMControl1->setCommand(QStringLiteral("Open"));
    // Mixers list the stream by the song's title.
    MMControl1->setStreamName(SongTitle);
    emit songChosen();
}

void frmTambrelMM::MMControl1_PlayClick(bool& /*cancel*/) {
    if (txtGetWaveFile->text().isEmpty()) {
        warnNoFile();
        return;
    }
    Picture1->setVisible(true);
    d->browser->setVisible(true);
    PicPath = formsrt::App::path() + QStringLiteral("/ondulet.html");
    WebBrowser1->navigate(PicPath);
    lblTimeRun->setCaption(QStringLiteral("00:00"));
    lblTimeRun->setVisible(true);
    MMControl1->setUpdateInterval(kStatusInterval);
    lblSongsDuration->setVisible(true);
    lblSongsDuration->setCaption(QStringLiteral(" Duration:  ") + FormatTime(MMControl1->length()));
    lblTitle->setVisible(false);
    if (lblScroll1) {
        lblScroll1->setProperty(formsrt::ole::dispid::kExtenderVisible, Variant::fromBool(true));
        lblScroll1->setProperty(zyk::ids::dispid::kScrolling, Variant::fromBool(true));
        lblScroll1->setProperty(zyk::ids::dispid::kText, Variant(SongTitle));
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
    Picture1->setVisible(false);
    d->browser->setVisible(false);
    if (lblScroll1) {
        lblScroll1->setProperty(zyk::ids::dispid::kScrolling, Variant::fromBool(false));
        lblScroll1->setProperty(formsrt::ole::dispid::kExtenderVisible, Variant::fromBool(false));
    }
    lblTitle->setVisible(true);
}

void frmTambrelMM::MMControl1_StatusUpdate() {
    MMControl1->setTimeFormat(0);
    lblTimeRun->setCaption(QStringLiteral("Elapsed Time ") + QStringLiteral(" ") +
                           FormatTime(MMControl1->position()));
    const std::int32_t length = MMControl1->length();
    hsbPosition->setValue(PercentPlayed(MMControl1->position(), length));
}

void frmTambrelMM::myAbout_Click() {
    d->about.show();
}

void frmTambrelMM::MyExit_Click() {
    MMControl1->setCommand(QStringLiteral("close"));
    unload();
}

}  // namespace tambrel
