#pragma once
// The application's shared state, for the tests of its windows and
// procedures.
#include "support/gtest_session.h"
#include "support/message_boxes.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace testsupport {

// Puts every shared variable of the application back as it is when the
// program starts: its identity given to the form run time, the modules'
// variables (main database and folders, work
// area, module number, settings file, screen size, structure update), the
// list context, the Word wrapper object and the desktop double that shows
// its documents, and the run time's regional settings and clock. Every fixture of the application's tests calls it
// before and after its test (ApplicationTest does).
void resetApplication();

// The base of the application's fixtures: the shared state put back before
// and after each test, and a scripted session whose failures are test
// failures for the test's length.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        session_ = std::make_unique<forms::testing::GTestSession>();
    }
    void TearDown() override
    {
        session_.reset();
        resetApplication();
    }

    forms::testing::Session& session() { return *session_; }
    const std::vector<forms::testing::MessageBoxRecord>& boxes() const { return session_->boxes(); }

private:
    std::unique_ptr<forms::testing::GTestSession> session_;
};

} // namespace testsupport
