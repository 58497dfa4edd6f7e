#pragma once
// The reminders window on a small suite made for each test: the main
// database with the vehicles, works and jobs the test writes, the stock
// database with its sites; the main window started on it and the window
// opened from its menu, message boxes scripted and observed.
#include "frame/DECLARE.h"
#include "frame/MDIMENU_VEH.h"
#include "frame/frame_fixture.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "demo/demo_suite.h"
#include "platform/forms/forms.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"
#include "support/message_boxes.h"
#include "support/printers.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <vector>

namespace reltest {

namespace ft = forms::testing;

// The screen on which the main window holds the window at its designed
// size (12705 x 8715 twips).
constexpr int EcranLargeur = 14625;
constexpr int EcranHauteur = 11390;

// The day the tests take as today.
inline const QDate Aujourdhui(2025, 3, 14);

// Columns of the due list.
enum Colonne { C_DatePrev = 1, C_Immat, C_Marque, C_Client, C_Travaux, C_DatVis, C_Period, C_Editer, C_Suppr, C_Site };

// A date as Jet SQL writes it.
inline QString jet(const QDate& d)
{
    return d.isValid() ? QStringLiteral("#%1#").arg(d.toString(QStringLiteral("MM/dd/yyyy"))) : QStringLiteral("Null");
}

class FenetreRelances : public frametest::DatabaseSuiteTest {
protected:
    void SetUp() override
    {
        DatabaseSuiteTest::SetUp();
        forms::applyLook();
        rt::setClock([] { return QDateTime(Aujourdhui, QTime(9, 30)); });
        ft::setScreenSize(EcranLargeur, EcranHauteur);
        makeMain();
        makePaths();
    }
    // --- the suite --------------------------------------------------------------
    QString stockFile() const { return stockFolder() + demo::StockFileName; }

    void executeSur(const QString& file, const QString& sql)
    {
        auto db = dao::DBEngine().Workspaces(0).OpenDatabase(file);
        db->Execute(sql);
        db->Close();
    }
    void execute(const QString& sql) { executeSur(mainFile(), sql); }

    void vehicule(const QString& immat, const QString& marque, const QString& client)
    {
        execute(QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT, TVEH_MARQUE, TVEH_CODCLI) VALUES (%1, %2, %3)")
                    .arg(rt::SqlText(immat), rt::SqlText(marque), rt::SqlText(client)));
    }
    void travail(const QString& immat, const QString& type, int periode, const QDate& visite)
    {
        execute(QStringLiteral("INSERT INTO TVEH_DETAIL (TVEH_DETAIL_Immat, TVEH_DETAIL_TypTrav, TVEH_DETAIL_Period, "
                               "TVEH_DETAIL_DatVis) VALUES (%1, %2, %3, %4)")
                    .arg(rt::SqlText(immat), rt::SqlText(type)).arg(periode).arg(jet(visite)));
    }
    // A job of the suite: registration and site as stored (Null for a null
    // QString).
    void affaire(const QString& immat, const QString& site)
    {
        const auto texte = [](const QString& s) { return s.isNull() ? QStringLiteral("Null") : rt::SqlText(s); };
        execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Immatr, TAFF_Site) VALUES (%1, %2, %3)")
                    .arg(++affaires_).arg(texte(immat), texte(site)));
    }
    // The stock database with its sites (code, label, inactive).
    struct Site {
        QString code;
        QString libelle;
        bool inactif = false;
    };
    void stock(const std::vector<Site>& sites)
    {
        auto db = demo::createStockDatabase(stockFile());
        for (const Site& s : sites)
            db->Execute(QStringLiteral("INSERT INTO TSITE (TSITE_CODE, TSITE_LIBELLE, TSITE_Inactif) VALUES (%1, %2, %3)")
                            .arg(rt::SqlText(s.code), rt::SqlText(s.libelle), s.inactif ? QStringLiteral("True") : QStringLiteral("False")));
        db->Close();
    }
    // The usual sites: two of them, one code held in the other.
    void stockUsuel()
    {
        stock({{QStringLiteral("LYO"), QStringLiteral("Lyon")},
               {QStringLiteral("PAR"), QStringLiteral("Paris")},
               {QStringLiteral("PARS"), QStringLiteral("Paris Sud")},
               {QStringLiteral("BOR"), QStringLiteral("Bordeaux"), true}});
    }

    // A value read from the main database through a connection of its own.
    rt::Variant valeur(const QString& sql)
    {
        auto db = dao::DBEngine().Workspaces(0).OpenDatabase(mainFile());
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->Eof() ? rt::Variant::Null() : rs->Fields(0).Value();
    }

    // Exactly one message box, with this text and these buttons.
    ::testing::AssertionResult unMessage(const QString& texte, int boutons = forms::vbOKOnly)
    {
        return testsupport::oneBox(boxes(), texte, 0, boutons);
    }

    // --- the program ------------------------------------------------------------
    MDIMENU_VEH& principale() { return forms::instance<MDIMENU_VEH>(); }
    FRELANCES& fenetre() { return forms::instance<FRELANCES>(); }

    // Starts the program and opens the window from its menu.
    FRELANCES& ouvre()
    {
        MDIMENU_VEH& m = principale();
        if (!m.isLoaded()) {
            m.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
            m.Load();
            EXPECT_FALSE(session().ended());
            m.Show();
        }
        m.M_RELANC->trigger();
        ft::processEvents();
        return fenetre();
    }

    // Types a reference date and presses Enter.
    void entree(FRELANCES& f, const QString& date)
    {
        f.CTX_DATEREL->setText(date);
        ft::pressKey(f.CTX_DATEREL, forms::vbKeyReturn);
    }
    // Opens the window and lists the works due before `date`.
    FRELANCES& liste(const QString& date)
    {
        FRELANCES& f = ouvre();
        entree(f, date);
        return f;
    }

    // The texts of a column, line by line.
    static QStringList colonne(FRELANCES& f, int col)
    {
        QStringList out;
        for (int r = 1; r <= f.DBG_RELANCES->MaxRows(); ++r)
            out << f.DBG_RELANCES->GetText(col, r);
        return out;
    }
    // Registration and type of works of each line ("AB-1/CT").
    static QStringList lignes(FRELANCES& f)
    {
        QStringList out;
        for (int r = 1; r <= f.DBG_RELANCES->MaxRows(); ++r)
            out << f.DBG_RELANCES->GetText(C_Immat, r) + QLatin1Char('/') + f.DBG_RELANCES->GetText(C_Travaux, r);
        return out;
    }
    // The line of a registration and type, 0 when none.
    static int ligne(FRELANCES& f, const QString& immat, const QString& type)
    {
        for (int r = 1; r <= f.DBG_RELANCES->MaxRows(); ++r)
            if (f.DBG_RELANCES->GetText(C_Immat, r) == immat && f.DBG_RELANCES->GetText(C_Travaux, r) == type)
                return r;
        return 0;
    }
    static bool cache(FRELANCES& f, int row)
    {
        f.DBG_RELANCES->setRow(row);
        return f.DBG_RELANCES->RowHidden();
    }
    // The back colour of a cell, its line read first.
    static int32_t couleur(FRELANCES& f, int col, int row)
    {
        (void)f.DBG_RELANCES->GetText(col, row);
        f.DBG_RELANCES->setCol(col);
        f.DBG_RELANCES->setRow(row);
        return f.DBG_RELANCES->BackColor();
    }
    static bool coche(FRELANCES& f, int col, int row) { return f.DBG_RELANCES->GetText(col, row) == QLatin1String("1"); }

    // Chooses a site in the combo as the user does.
    static void choisitSite(FRELANCES& f, const QString& code)
    {
        bound::ListCombo* c = f.DBC_SITE;
        for (int i = 0; i < c->ListCount(); ++i)
            if (c->ColText(i, 0) == code) {
                c->comboBox()->setCurrentIndex(i);
                emit c->comboBox()->activated(i);
                return;
            }
        ADD_FAILURE() << "no site " << code.toStdString();
    }

private:
    int affaires_ = 0;
};

} // namespace reltest
