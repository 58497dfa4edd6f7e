/*
 * Makes the database layer's lock-wait indicator switch the mouse pointer to the hourglass.
 */
#include "platform/bound/wait_pointer.h"

#include "platform/dao/dao.h"
#include "platform/forms/screen.h"
#include "platform/forms/services.h"

namespace bound {

void showLockWaitsWithHourglass()
{
    // `saved` lives in the lambda between calls and holds the pointer from before the wait.
    dao::setWaitIndicator([saved = int(forms::vbDefault)](bool waiting) mutable {
        if (waiting) {
            saved = forms::Screen.MousePointer();
            forms::Screen.setMousePointer(forms::vbHourglass);
        } else {
            forms::Screen.setMousePointer(saved);
        }
    });
}

} // namespace bound
