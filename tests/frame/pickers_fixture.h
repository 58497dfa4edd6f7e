#pragma once
// Shared set-up of the tests of the date pickers, the document links and the
// release notes: a suite folder, a scripted session whose failures are test
// failures, a fixed "today", a fixed screen, and the shared state put back.
#include "frame/DECLARE.h"
#include "support/application.h"
#include "support/suite_folder.h"

#include "platform/forms/forms.h"
#include "platform/runtime/dates.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

namespace pickerstest {

// "Today" for every test: a Friday.
inline const QDate Today(2025, 3, 14);

class PickersTest : public testsupport::ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        ASSERT_TRUE(folder_.entered());
        rt::setClock([] { return QDateTime(Today, QTime(10, 30)); });
        forms::testing::setScreenSize(15360, 11520); // 1024 x 768 pixels
    }

    // The temporary suite folder, ending with "/"; the current directory is
    // its sub-folder TOLVARK.
    QString root() const { return folder_.root(); }

private:
    testsupport::SuiteFolder folder_;
};

} // namespace pickerstest
