#pragma once
// The run-time error a piece of code raises, for tests that expect one.
#include "platform/runtime/errors.h"

#include <QString>

namespace testsupport {

// The number of the run-time error `f` raises, 0 when it raises none; its
// text goes to `text` when one is given. Other exceptions pass.
template <class F>
int errorOf(F&& f, QString* text = nullptr)
{
    try {
        f();
    } catch (const rt::RuntimeError& e) {
        if (text)
            *text = e.Description();
        return e.Number();
    }
    return 0;
}

} // namespace testsupport
