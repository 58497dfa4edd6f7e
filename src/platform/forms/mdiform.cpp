/*
 * Builds and runs the MDI frame: a QMainWindow whose central FrameSurface holds the frame's
 * aligned controls around a QMdiArea. The frame is kept in a file-wide pointer, which theMDIForm()
 * reports as it is and mdiForm() reports only while loaded. createWindow() fills the form's Loaded
 * record (window, outer, area), and the other members read those parts back. When the user
 * activates a sub-window, the matching child's Form_Activate runs through detail::dispatch. run()
 * loads and shows the frame, runs the Qt event loop with s_mainLoopRunning set, then closes every
 * form.
 */
#include "platform/forms/mdiform.h"

#include "platform/forms/errors.h"
#include "platform/forms/internal.h"
#include "platform/forms/services.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace forms {

namespace {
// Holds the most recently constructed MDIForm. The destructor clears it only while it still points
// at that object, so destroying an older frame does not forget a newer one.
MDIForm* g_frame = nullptr;
}

namespace detail {
bool s_mainLoopRunning = false;
MDIForm* theMDIForm() { return g_frame; }

// Asks the modal loop of every form that has one to quit, so each exec() waiting on such a loop
// returns.
void quitModalLoops()
{
    for (Form* f : Forms.all())
        if (f->modalLoop_)
            f->modalLoop_->quit();
}
} // namespace detail

// Unlike theMDIForm(), this returns the frame only while it is loaded.
MDIForm* mdiForm() { return g_frame && g_frame->isLoaded() ? g_frame : nullptr; }

// The central widget of the frame: the surface of the frame's own controls
// (aligned to its edges) around the work area.
class FrameSurface : public QWidget {
public:
    explicit FrameSurface(MDIForm* f) : form_(f) {}
    MDIForm* form_;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        // The base handling runs first. A resize that arrives before the frame counts as loaded
        // lays out nothing.
        QWidget::resizeEvent(e);
        if (form_->isLoaded())
            form_->layoutAligned();
    }
};

MDIForm::MDIForm(FormDef design) : Form(std::move(design))
{
    // A frame is never itself an MDI child. Registering it here makes it the program's frame from
    // construction on, whether loaded or not.
    mdiChild_ = false;
    g_frame = this;
}

MDIForm::~MDIForm()
{
    if (g_frame == this)
        g_frame = nullptr;
}

void MDIForm::layoutAligned() { layoutAlignedControls(); }

QWidget* MDIForm::createWindow()
{
    auto* mw = new QMainWindow;
    mw->setObjectName(Name());
    // Closing the main window does not delete it, so st_->outer still points to it after a close.
    mw->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* surface = new FrameSurface(this);
    surface->setObjectName(Name() + QStringLiteral("_Surface"));
    mw->setCentralWidget(surface);
    auto* area = new QMdiArea(surface);
    area->setObjectName(Name() + QStringLiteral("_WorkArea"));
    area->setBackground(QBrush(colorFromOle(int32_t(0x8000000C))));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The work area goes beneath the surface's other children, so the aligned controls stay drawn
    // above it.
    area->lower();
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [](QMdiSubWindow* sub) {
        // The null sub-window Qt passes when none is active is ignored, and so is an activation
        // the program's own show call caused; only user activations dispatch the child's
        // activation event.
        if (!sub || detail::showingFromCode())
            return;
        for (Form* f : Forms.all()) {
            if (f->outerWindow() == sub) {
                // dispatch receives the event name ("<Name>_Form_Activate") and a step that
                // records the child as the active form.
                detail::dispatch(f->Name() + QStringLiteral("_Form_Activate"), [f] { detail::setActiveForm(f); });
                return;
            }
        }
    });
    // The surface, not the main window, is the form's client widget and the parent of its
    // controls; outer is what gets shown.
    st_->window = surface;
    st_->outer = mw;
    st_->area = area;
    mw->installEventFilter(st_->filter);
    return mw;
}

QWidget* MDIForm::formClientWidget() const
{
    return st_ ? st_->window.data() : nullptr;
}

void MDIForm::showWindow()
{
    QWidget* outer = st_->outer;
    switch (windowState_) {
    case vbMinimized: outer->showMinimized(); break;
    case vbMaximized: outer->showMaximized(); break;
    default: outer->show(); break;
    }
    // raise() is skipped on the offscreen platform.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        outer->raise();
    outer->activateWindow();
    // Layout runs after showing, so the aligned controls take the surface's shown size.
    layoutAlignedControls();
}

QMainWindow* MDIForm::mainWindow() const
{
    ensureLoaded();
    return static_cast<QMainWindow*>(st_->outer.data());
}

QMdiArea* MDIForm::workArea() const
{
    return st_ ? st_->area.data() : nullptr;
}

int MDIForm::workAreaWidth() const
{
    ensureLoaded();
    // A frame without a work area reports 0; otherwise the area's pixel width is converted to
    // twips.
    return st_->area ? pixelsToTwips(st_->area->width()) : 0;
}

int MDIForm::workAreaHeight() const
{
    ensureLoaded();
    return st_->area ? pixelsToTwips(st_->area->height()) : 0;
}

std::vector<Form*> MDIForm::children() const
{
    std::vector<Form*> out;
    for (Form* f : Forms.all())
        if (f != this && f->isMDIChild())
            out.push_back(f);
    return out;
}

Form* MDIForm::ActiveForm() const
{
    if (!st_ || !st_->area)
        return nullptr;
    // The tracked active form wins when it is a loaded MDI child. Otherwise the work area's active
    // sub-window is matched to a child through its outer window.
    Form* a = detail::activeForm();
    if (a && a->isMDIChild() && a->isLoaded())
        return a;
    if (QMdiSubWindow* sub = st_->area->activeSubWindow())
        for (Form* f : children())
            if (f->outerWindow() == sub)
                return f;
    return nullptr;
}

namespace {
int runFrame(MDIForm& frame)
{
    try {
        frame.Load();
        // The Load handler may have called End(); the frame is then neither shown nor run.
        if (endRequested())
            return 0;
        if (frame.isLoaded())
            frame.Show();
    } catch (const EndProgram&) {
        return 0;
    } catch (const std::exception& e) {
        reportUnhandledError(e);
    }
    if (endRequested() || !frame.isLoaded())
        return 0;
    // The flag is true only while QApplication::exec() runs.
    detail::s_mainLoopRunning = true;
    const int rc = QApplication::exec();
    detail::s_mainLoopRunning = false;
    return rc;
}
} // namespace

int run(MDIForm& frame)
{
    const int rc = runFrame(frame);
    // The windows go while the application still exists; no handler runs
    // (the program has ended).
    detail::closeAllForms();
    return rc;
}

} // namespace forms
