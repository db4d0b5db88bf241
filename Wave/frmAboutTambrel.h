#pragma once
// The credits window. It centres itself when loaded, runs the letter-spacing
// effect each time it becomes active, closes on a click on its surface or on
// Escape, Enter or Space, and rolls up and slides off the screen as it
// closes. Screen readers read it as the dialog "About Tambrel".

#include <cstdint>

#include <formsrt/forms/form.h>

namespace formsrt {
class Image;
class Label;
class PictureBox;
}  // namespace formsrt

namespace tambrel {

class frmAboutTambrel : public formsrt::Form {
    Q_OBJECT
public:
    frmAboutTambrel();
    ~frmAboutTambrel() override;

    // The caption the window takes while it slides away.
    static const char* const kClosingCredit;

    // The window's controls, by the names they are stored under; made at
    // the first load, null before it.
    struct Ui {
        formsrt::PictureBox* Picture1 = nullptr;
        formsrt::Image* Image1 = nullptr;
        formsrt::Label* Label4 = nullptr;
        formsrt::Label* Label5 = nullptr;
        formsrt::Label* Label6 = nullptr;
        formsrt::Label* Label1 = nullptr;
    };
    Ui ui;

    enum class Phase { RollUp, SlideUp, SlideRight };

signals:
    // One step of the closing animation, after the window took it.
    void closingStep(tambrel::frmAboutTambrel::Phase phase, std::int32_t value);

private:
    void setUpWindow();
    void createControls();
    void Form_Load();
    void Form_Activate();
    void Form_Click();
    void Form_KeyDown(Qt::Key key, Qt::KeyboardModifiers modifiers);
    void Form_Unload(bool& cancel);

    bool programEnding_ = false;
};

}  // namespace tambrel
