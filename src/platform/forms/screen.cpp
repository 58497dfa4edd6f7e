/*
 * Implements the Screen object and DoEvents. Sizes come from a size set through
 * detail::setScreenSize(), or else from the primary screen converted to twips. The active form
 * falls back from the tracked form to the MDI frame's active child, then to the visible frame
 * itself.
 */
#include "platform/forms/screen.h"

#include "platform/forms/form.h"
#include "platform/forms/internal.h"
#include "platform/forms/mdiform.h"
#include "platform/forms/services.h"

#include <QApplication>
#include <QScreen>

namespace forms {

ScreenObject Screen;

namespace {
int g_width = 0, g_height = 0;
}

namespace detail {
void setScreenSize(int widthTwips, int heightTwips)
{
    g_width = widthTwips;
    g_height = heightTwips;
}
} // namespace detail

int ScreenObject::Width() const
{
    // Only a positive size set earlier overrides the screen, so setting 0 returns to the primary
    // screen's size.
    if (g_width > 0)
        return g_width;
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen the size is 0.
    return s ? pixelsToTwips(s->geometry().width()) : 0;
}

int ScreenObject::Height() const
{
    if (g_height > 0)
        return g_height;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? pixelsToTwips(s->geometry().height()) : 0;
}

Form* ScreenObject::ActiveForm() const
{
    // A tracked form that has been unloaded is passed over.
    Form* f = detail::activeForm();
    if (f && f->isLoaded())
        return f;
    if (MDIForm* frame = mdiForm()) {
        if (Form* child = frame->ActiveForm())
            return child;
        if (frame->Visible())
            return frame; // the frame itself, with no child open
    }
    return nullptr;
}

Control* ScreenObject::ActiveControl() const
{
    Form* f = ActiveForm();
    return f ? f->ActiveControl() : nullptr;
}

int ScreenObject::MousePointer() const { return detail::currentMousePointer(); }

void ScreenObject::setMousePointer(int pointer) { services().setMousePointer(pointer); }

void DoEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Events run here may have called End(). EndProgram then unwinds the handler that called
    // DoEvents.
    if (endRequested())
        throw EndProgram {};
}

} // namespace forms
