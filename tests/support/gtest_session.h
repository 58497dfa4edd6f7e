#pragma once
// A test session whose failures (a message box without a scripted answer, a
// modal form left open, a scripted answer not used) are GoogleTest
// failures of the running test.
#include "support/testing.h"

#include <gtest/gtest.h>

namespace forms::testing {

class GTestSession : public Session {
public:
    GTestSession()
        : Session([](const QString& message) { ADD_FAILURE() << message.toStdString(); })
    {
    }
};

} // namespace forms::testing
