#pragma once
// Shared set-up of the tests of the date pickers, the document links and the
// release notes: a suite folder, a scripted session whose failures are test
// failures, a fixed "today", a fixed screen, and the shared variables put
// back.
#include "../suite_folder.h"
#include "frame/APPLI.h"
#include "frame/DECLARE.h"

#include "platform/forms/forms.h"
#include "platform/forms/gtest_session.h"
#include "platform/runtime/dates.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace pickerstest {

// "Today" for every test: a Friday.
inline const QDate Today(2025, 3, 14);

class PickersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.entered());
        reset();
        Identifie_Application();
        rt::setClock([] { return QDateTime(Today, QTime(10, 30)); });
        session_ = std::make_unique<forms::testing::GTestSession>();
        forms::testing::setScreenSize(15360, 11520); // 1024 x 768 pixels
    }

    void TearDown() override
    {
        session_.reset();
        rt::setClock(nullptr);
        reset();
    }

    static void reset()
    {
        Type_Calendrier = 0;
        Chemin_Stock.clear();
        NumAppli = 0;
    }

    // The temporary suite folder, ending with "/"; the current directory is
    // its sub-folder TOLVARK.
    QString root() const { return folder_.root(); }
    forms::testing::Session& session() { return *session_; }
    const std::vector<forms::testing::MessageBoxRecord>& boxes() const { return session_->boxes(); }

private:
    frametest::SuiteFolder folder_;
    std::unique_ptr<forms::testing::GTestSession> session_;
};

} // namespace pickerstest
