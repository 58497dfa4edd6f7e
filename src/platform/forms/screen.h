#pragma once
// The screen object (size in twips, twips per pixel, active form and
// control, mouse pointer) and DoEvents.
#include "platform/forms/control.h"

namespace forms {

class Form;

class ScreenObject {
public:
    // The primary screen's size in twips (whole numbers), or the size a test
    // set through detail::setScreenSize() (the tests do).
    int Width() const;
    int Height() const;
    int TwipsPerPixelX() const { return TwipsPerPixel; }
    int TwipsPerPixelY() const { return TwipsPerPixel; }
    // The active form: the form the program or the user activated last (a
    // dialog, or the active MDI child); the MDI frame when it shows no
    // child; nullptr when none.
    Form* ActiveForm() const;
    // The control that has the focus in the active form (nullptr when none).
    Control* ActiveControl() const;
    // vbDefault (0), vbHourglass (11)...: shown through the application's
    // override cursor.
    int MousePointer() const;
    void setMousePointer(int pointer);
};
extern ScreenObject Screen;

// Runs the events waiting (user input, queued keystrokes, repaints).
void DoEvents();

namespace detail {
void setScreenSize(int widthTwips, int heightTwips);
}

} // namespace forms
