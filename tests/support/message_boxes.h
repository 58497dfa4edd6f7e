#pragma once
// Checks of the message boxes a scripted session recorded.
#include "support/printers.h"
#include "support/testing.h"

#include <gtest/gtest.h>
#include <vector>

namespace testsupport {

// Exactly one box was shown, with this text, icon (0, vbCritical,
// vbExclamation...) and buttons; with `title`, that title too.
//
//   EXPECT_TRUE(oneBox(session.boxes(), QStringLiteral("Sélection vide.")));
inline ::testing::AssertionResult oneBox(const std::vector<forms::testing::MessageBoxRecord>& boxes, const QString& text,
                                         int icon = 0, int buttons = forms::vbOKOnly, const QString& title = QString())
{
    if (boxes.size() != 1) {
        auto r = ::testing::AssertionFailure() << boxes.size() << " message boxes instead of one:";
        for (const auto& b : boxes)
            r << " \"" << b.prompt.toStdString() << '"';
        return r;
    }
    const auto& b = boxes.front();
    if (b.prompt != text)
        return ::testing::AssertionFailure() << "text \"" << b.prompt.toStdString() << "\", expected \"" << text.toStdString() << '"';
    if (b.icon != icon)
        return ::testing::AssertionFailure() << "icon " << b.icon << ", expected " << icon;
    if (b.buttons != buttons)
        return ::testing::AssertionFailure() << "buttons " << b.buttons << ", expected " << buttons;
    if (!title.isNull() && b.title != title)
        return ::testing::AssertionFailure() << "title \"" << b.title.toStdString() << "\", expected \"" << title.toStdString() << '"';
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
