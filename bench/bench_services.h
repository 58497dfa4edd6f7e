#pragma once
// The form run time's services for the benchmarks that start the program:
// message boxes answered at once with their first button and told (a run
// that should show none is seen), no process started, the rest through Qt.
#include "platform/forms/services.h"

#include <cstdio>

namespace bench {

class AnsweringServices : public forms::Services {
public:
    int msgBox(const QString& prompt, int buttons, const QString&) override
    {
        std::printf("message: %s\n", qPrintable(prompt));
        ++messages;
        return forms::msgBoxAnswers(buttons).value(0, forms::vbOK);
    }
    void beep() override {}
    void setMousePointer(int pointer) override { forms::qtServices().setMousePointer(pointer); }
    void sendKeys(const QString& keys) override { forms::qtServices().sendKeys(keys); }
    void end() override { forms::qtServices().end(); }
    bool startProcess(const QString&, const QStringList&) override { return false; }
    int messages = 0;
};

} // namespace bench
