#pragma once
// The fixture of the list tools' tests: a demo suite built once for the test
// program, the main window and the list window shown on it, message boxes
// scripted, a temporary current directory for the files the tools write.
#include "liste_form.h"

#include "demo/demo_suite.h"
#include "frame/APPLI.h"
#include "frame/DECLARE.h"
#include "frame/FCHERCHE.h"
#include "frame/FCLASSE.h"
#include "frame/FSELECT.h"
#include "frame/M_ECRAN.h"
#include "frame/Outils_Liste.h"

#include "platform/runtime/regional.h"
#include "support/application.h"
#include "support/printers.h"
#include "support/rows.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace liststest {

namespace ft = forms::testing;

// The demo suite of the test program, built on first use.
// The Renault vehicles are ticked "Editer ?".
inline const demo::SuiteInfo& suite()
{
    static QTemporaryDir dir;
    static const demo::SuiteInfo info = [] {
        demo::SuiteInfo i = demo::buildSuite(dir.path() + QStringLiteral("/suite"), 1);
        auto db = dao::DBEngine().Workspaces(0).OpenDatabase(i.mainFile);
        db->Execute(QStringLiteral("UPDATE TVEH SET TVEH_EDIT = True WHERE TVEH_MARQUE = 'Renault'"));
        db->Close();
        return i;
    }();
    return info;
}

// Rows of a statement on the demo suite's main database.
inline long compte(const QString& sql)
{
    return testsupport::countRows(suite().mainFile, sql);
}

// One value of the first row of a statement.
inline rt::Variant valeur(const QString& sql)
{
    auto db = dao::DBEngine().Workspaces(0).OpenDatabase(suite().mainFile);
    auto rs = db->OpenRecordset(sql, dao::dbOpenDynaset);
    return rs->Eof() ? rt::Variant::Null() : rs->Fields(0).Value();
}

// The window's picture, kept under $TOLVARK_CAPTURES when it is set (to look
// at the dialogs).
inline void capture(forms::Form& f, const QString& nom)
{
    const QByteArray dossier = qgetenv("TOLVARK_CAPTURES");
    if (dossier.isEmpty() || !f.outerWindow())
        return;
    f.outerWindow()->grab().save(QString::fromLocal8Bit(dossier) + QLatin1Char('/') + nom + QStringLiteral(".png"));
}

// Makes column `col` of the active row (the first when none) the grid's
// active cell, as a click does.
inline void colonneActive(grid::Grid* g, int col)
{
    const int ligne = g->ActiveRow() > 0 ? g->ActiveRow() : 1;
    g->setCol(col);
    g->setRow(ligne);
    g->setAction(grid::ActionActiveCell);
}

class ListsTest : public testsupport::ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        ASSERT_TRUE(work_.isValid());
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work_.path()));
        FLISTE::Base = suite().mainFile;
        // The main window keeps the work area up to date (its whole height).
        Zone_Hauteur = 9000;
        forms::instance<FPRINCIPALE>().Show();
        forms::instance<FLISTE>().Show();
        ft::processEvents();
        liste().DBD_TVEH->Refresh();
        liste().DBD_TRAVAUX->Refresh();
    }
    void TearDown() override
    {
        ApplicationTest::TearDown();
        QDir::setCurrent(oldDir_);
    }

    FLISTE& liste() { return forms::instance<FLISTE>(); }
    grid::Grid* vehicules() { return liste().DBG_Liste; }
    grid::Grid* travaux() { return liste().DBG_TRAVAUX; }
    QString dossier() const { return QDir(work_.path()).canonicalPath(); }


    // The field of the data control's current record.
    static rt::Variant courant(bound::Data* d, const QString& champ)
    {
        return d->Recordset()->Fields(champ).Value();
    }

private:
    QTemporaryDir work_;
    QString oldDir_;
};

} // namespace liststest
