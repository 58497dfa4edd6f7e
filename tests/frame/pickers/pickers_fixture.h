#pragma once
// Shared set-up of the tests of the date pickers, the document links and the
// release notes: a scripted session whose failures are test failures, a
// fixed "today", a fixed screen, and the shared variables put back.
#include "frame/DECLARE.h"

#include "platform/forms/forms.h"
#include "platform/forms/gtest_session.h"
#include "platform/runtime/dates.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace pickerstest {

// "Today" for every test: a Friday.
inline const QDate Today(2025, 3, 14);

class PickersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        oldDir_ = QDir::currentPath();
        root_ = QDir(tmp_.path()).canonicalPath() + QLatin1Char('/');
        QDir(root_).mkpath(QStringLiteral("TOLVARK"));
        ASSERT_TRUE(QDir::setCurrent(root_ + QStringLiteral("TOLVARK")));
        hadHome_ = qEnvironmentVariableIsSet("KESTRAMO_HOME");
        oldHome_ = qgetenv("KESTRAMO_HOME");
        qunsetenv("KESTRAMO_HOME");
        reset();
        rt::setClock([] { return QDateTime(Today, QTime(10, 30)); });
        session_ = std::make_unique<forms::testing::GTestSession>();
        forms::testing::setScreenSize(15360, 11520); // 1024 x 768 pixels
    }

    void TearDown() override
    {
        session_.reset();
        rt::setClock(nullptr);
        reset();
        QDir::setCurrent(oldDir_);
        if (hadHome_)
            qputenv("KESTRAMO_HOME", oldHome_);
        else
            qunsetenv("KESTRAMO_HOME");
    }

    static void reset()
    {
        Type_Calendrier = 0;
        Chemin_Stock.clear();
        NumAppli = 0;
    }

    // The temporary suite folder, ending with "/"; the current directory is
    // its sub-folder TOLVARK.
    QString root() const { return root_; }
    forms::testing::Session& session() { return *session_; }
    const std::vector<forms::testing::MessageBoxRecord>& boxes() const { return session_->boxes(); }

private:
    QTemporaryDir tmp_;
    QString root_;
    QString oldDir_;
    QByteArray oldHome_;
    bool hadHome_ = false;
    std::unique_ptr<forms::testing::GTestSession> session_;
};

} // namespace pickerstest
