#include "support/real_input.h"

#include "support/processes.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

namespace realinput {

bool tryRun(const QStringList& arguments, QString* output, QString* error)
{
    const testsupport::Ran r = testsupport::runWithin(QStringLiteral("xdotool"), arguments, 30);
    if (!r.inTime) {
        *error = r.failure;
        return false;
    }
    if (r.exitCode != 0) {
        *error = QStringLiteral("failed: ") + QString::fromLocal8Bit(r.err);
        return false;
    }
    if (output)
        *output = QString::fromUtf8(r.out);
    return true;
}

bool run(const QStringList& arguments, QString* output)
{
    QString error;
    if (tryRun(arguments, output, &error))
        return true;
    ADD_FAILURE() << "xdotool " << arguments.join(QLatin1Char(' ')).toStdString() << ": " << error.toStdString();
    return false;
}

bool xdotool(const QStringList& arguments)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        ADD_FAILURE() << "real input needs an X server (xcb platform), not " << QGuiApplication::platformName().toStdString();
        return false;
    }
    if (!run(arguments))
        return false;
    settle();
    return true;
}

void settle()
{
    // xdotool has ended, so the server has taken its input; a round trip to
    // the server brings every event that input gave, then the program
    // handles them (and what its handlers posted).
    for (int i = 0; i < 3; ++i) {
        QGuiApplication::sync();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

namespace {

QStringList moveTo(QWidget* w, QPoint at)
{
    const QPoint g = w->mapToGlobal(at);
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y())};
}

// Keys go to the window that has the focus: a window just shown (a modal
// one first) takes it once the server has mapped and activated it.
void waitForModalWindow()
{
    QPointer<QWidget> target = QApplication::activeModalWidget();
    if (!target && !QApplication::activeWindow()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isMinimized() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
                target = w;
    }
    if (target && !target->isActiveWindow())
        static_cast<void>(QTest::qWaitFor([&] { return !target || target->isActiveWindow(); }, 5000));
}

} // namespace

void click(QWidget* w, Button button) { click(w, w->rect().center(), button); }

void click(QWidget* w, QPoint at, Button button)
{
    xdotool(moveTo(w, at) << QStringLiteral("click") << QString::number(int(button)));
}

void doubleClick(QWidget* w, QPoint at)
{
    xdotool(moveTo(w, at) << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2") << QStringLiteral("1"));
}

void key(const QString& keys)
{
    waitForModalWindow();
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

void type(const QString& text)
{
    waitForModalWindow();
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
}

} // namespace realinput
