#pragma once
// What the engine's tests share: a folder of their own, an application, and
// the error a statement raises.
#include "platform/runtime/errors.h"
#include "platform/word/application.h"
#include "support/document_readers.h"
#include "support/docx_check.h"
#include "platform/word/package.h"
#include "platform/word/word_fixtures.h"
#include "support/error_capture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace wordtest {

using testsupport::convert;
using testsupport::errorOf;
using testsupport::pdfTexts;
using testsupport::readBack;

struct Engine : ::testing::Test {
    QTemporaryDir tmp;
    std::unique_ptr<word::Application> app = std::make_unique<word::Application>();

    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }

    word::Document& addFrom(const TemplateSpec& spec, const QString& name = QStringLiteral("modele.dotx"))
    {
        writeTemplate(path(name), spec);
        return app->Documents().Add(path(name));
    }
    word::Selection& sel() { return app->Selection(); }
    void select(const QString& bookmark) { app->ActiveDocument().Bookmarks().Item(bookmark).Select(); }
    QString selected() { return sel().Range().Text(); }
    // Saves the active document under `name` and checks its structure.
    QString saveAs(const QString& name)
    {
        app->ActiveDocument().SaveAs(path(name));
        EXPECT_SOUND(path(name));
        return path(name);
    }
    // The XML of a part of a saved file.
    static QString partOf(const QString& file, const QString& part)
    {
        return QString::fromUtf8(word::Package::fromFile(file).bytes(part));
    }
};

} // namespace wordtest
