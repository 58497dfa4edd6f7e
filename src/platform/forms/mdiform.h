#pragma once
// The MDI frame: the program's main window, with a menu bar of commands, a
// work area (in the application-workspace colour) where the MDI children
// show, and controls aligned to its edges (the status bar at the bottom).
// Its load handler runs before the window is shown, so that the start-up
// can end the program before any window appears. Closing it unloads the
// children first (their QueryUnload and Unload run), then itself.
#include "platform/forms/form.h"

class QMainWindow;
class QMdiArea;

namespace forms {

class MDIForm : public Form {
public:
    explicit MDIForm(FormDef design);
    ~MDIForm() override;
    bool isMDIForm() const override { return true; }

    // The active child (nullptr when none).
    Form* ActiveForm() const;
    // The loaded MDI children, in load order.
    std::vector<Form*> children() const;

    QMainWindow* mainWindow() const;
    QMdiArea* workArea() const;
    // The work area in twips (client area less the aligned controls).
    int workAreaWidth() const;
    int workAreaHeight() const;

protected:
    virtual void MDIForm_Initialize() {}
    virtual void MDIForm_Load() {}
    virtual void MDIForm_Activate() {}
    virtual void MDIForm_Deactivate() {}
    virtual void MDIForm_Resize() {}
    virtual void MDIForm_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {}
    virtual void MDIForm_Unload(int& /*Cancel*/) {}
    virtual void MDIForm_Click() {}

    void Form_Initialize() final { MDIForm_Initialize(); }
    void Form_Load() final { MDIForm_Load(); }
    void Form_Activate() final { MDIForm_Activate(); }
    void Form_Deactivate() final { MDIForm_Deactivate(); }
    void Form_Resize() final { MDIForm_Resize(); }
    void Form_QueryUnload(int& Cancel, int UnloadMode) final { MDIForm_QueryUnload(Cancel, UnloadMode); }
    void Form_Unload(int& Cancel) final { MDIForm_Unload(Cancel); }
    void Form_Click() final { MDIForm_Click(); }

    QWidget* createWindow() override;
    QWidget* formClientWidget() const override;
    void showWindow() override;

private:
    friend class FrameSurface;
    void layoutAligned();
};

// The loaded MDI frame (nullptr when none).
MDIForm* mdiForm();

// Runs the program's main loop with `frame` as the main window: loads it
// (its Load handler runs), shows it unless the program was ended meanwhile,
// and returns the exit code once the program ends. Returns 0 at once when
// the start-up ended the program. The windows are gone when it returns (no
// handler runs), so that the application can be destroyed safely.
int run(MDIForm& frame);

} // namespace forms
