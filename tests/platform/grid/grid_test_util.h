#pragma once
// Helpers of the grid's tests: a small vehicle database made with the
// database layer, external readers (pdftotext, openpyxl) and their output.
#include "platform/bound/bound_test_util.h"
#include "platform/dao/dao.h"
#include "platform/forms/gtest_session.h"
#include "platform/grid/external_readers.h"
#include "platform/grid/grid.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
