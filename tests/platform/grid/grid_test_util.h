#pragma once
// Helpers of the grid's tests: a small vehicle database made with the
// database layer, external readers (pdftotext, openpyxl) and their output.
#include "platform/bound/bound_test_util.h"
#include "platform/dao/dao.h"
#include "platform/grid/grid.h"
#include "support/error_capture.h"
#include "support/external_readers.h"
#include "support/gtest_session.h"
#include "support/printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

