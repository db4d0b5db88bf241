#pragma once
// The player's main window: the song's title or its marquee, the picture
// button that chooses a song, the position bar with its marks, the duration
// and elapsed-time labels, the multimedia bar and, while a song plays, the
// animation page in a browser at the left. File, About shows the About
// window; File, Exit closes the device and unloads the window.

#include <QString>
#include <memory>

#include <formsrt/forms/form.h>

namespace formsrt {
class CommandButton;
class Control;
class Label;
class Line;
class MenuItem;
class PictureBox;
class ScrollBar;
class TextBox;
namespace ole {
class OleControlSite;
}
}  // namespace formsrt

namespace tambrel {
namespace browser {
class WebBrowser;
}
namespace dialogs {
class CommonDialog;
}
namespace media {
class MMControl;
}

class frmTambrelMM : public formsrt::Form {
    Q_OBJECT
public:
    // The file the marquee's class lives in, as the manifest beside the
    // program names it.
    static const char* const kMarqueeModule;
    // The warning shown when Play or a choice finds no file.
    static const char* const kNoFileWarning;

    // `about` is the one About window; File, About shows it.
    explicit frmTambrelMM(formsrt::Form& about);
    ~frmTambrelMM() override;

    QString GetSongTitle(const QString& SongFile) const;

    // A song handed in from outside the window (the command line, the file
    // manager, a file dropped on the window): taken as if chosen in the Open dialog, then Play is
    // pressed on the bar for the user.
    void chooseAndPlay(const QString& file);

    // The name the Open dialog returned last, its title, and the page shown
    // while a song plays.
    QString SongPath;
    QString SongTitle;
    QString PicPath;

    // The window's controls and menu items, by the names they are stored
    // under.
    struct Ui {
        // The controls, while the window is loaded: unloading it destroys
        // them and leaves these null.
        formsrt::Label* lblTitle = nullptr;
        // The marquee; null when its class could not be created.
        formsrt::ole::OleControlSite* lblScroll1 = nullptr;
        formsrt::CommandButton* cmdDeviceWave = nullptr;
        formsrt::ScrollBar* hsbPosition = nullptr;
        formsrt::Line* Line2 = nullptr;
        formsrt::Label* Label3 = nullptr;
        formsrt::Line* Line1 = nullptr;
        formsrt::Label* Label2 = nullptr;
        formsrt::Line* Line3 = nullptr;
        formsrt::Label* Label4 = nullptr;
        formsrt::Label* lblSongsDuration = nullptr;
        formsrt::Label* lblTimeRun = nullptr;
        media::MMControl* MMControl1 = nullptr;
        formsrt::TextBox* txtGetWaveFile = nullptr;
        formsrt::PictureBox* Picture1 = nullptr;
        browser::WebBrowser* WebBrowser1 = nullptr;
        dialogs::CommonDialog* cdlCommon = nullptr;

        // The File menu, which lasts as long as the window.
        formsrt::MenuItem* myFile = nullptr;
        formsrt::MenuItem* myAbout = nullptr;
        formsrt::MenuItem* MyExit = nullptr;
    };
    Ui ui;

signals:
    // A choice has been taken and the device told to open it (whatever came
    // of that).
    void songChosen();

private:
    void setUpWindow();
    void createControls();
    void createMarquee();
    void createMenu();
    void connectEvents();
    void releaseControls();

    QString FormatTime(std::int32_t milliseconds) const;
    void warnNoFile();

    void Form_Resize();
    void cmdDeviceWave_Click();
    void takeChosenName();
    void MMControl1_PlayClick(bool& cancel);
    void MMControl1_StopClick(bool& cancel);
    void MMControl1_Done(int notifyCode);
    void MMControl1_StatusUpdate();
    void haltDisplay();
    void myAbout_Click();
    void MyExit_Click();

    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tambrel
