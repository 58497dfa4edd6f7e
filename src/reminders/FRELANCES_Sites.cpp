// The reminders window's sites: the stock database and its active sites,
// the job-site pairs, the site column of the due list and the site filter.
#include "reminders/FRELANCES.h"

#include "frame/CHEMINS.h"
#include "frame/DECLARE.h"

#include "platform/runtime/strings.h"

using namespace forms;

namespace {

// Back colours of the site cell: no site known, sites known.
constexpr int32_t Rouge = 255;
constexpr int32_t Blanc = 16777215;

} // namespace

QString Sql_Sites()
{
    return QStringLiteral("SELECT Trim([TAFF_Immatr] & '') AS IMMAT, Trim([TAFF_Site] & '') AS SITE ")
        + QStringLiteral("From TAFF ")
        + QStringLiteral("GROUP BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '') ")
        + QStringLiteral("Having (((Trim([TAFF_Immatr] & '')) <> '') And ((Trim([TAFF_Site] & '')) <> '')) ")
        + QStringLiteral("ORDER BY Trim([TAFF_Immatr] & ''), Trim([TAFF_Site] & '');");
}

void FRELANCES::Charge_Sites()
{
    if (Chemin_Stock.isEmpty())
        return;
    Nom_Base_Stock = QStringLiteral("WIMBRELO.MDB");
    // A stock database that cannot be opened leaves the sites off.
    Base_Stock.reset();
    ResumeNext([&] {
        Base_Stock = dao::DBEngine().Workspaces(0).OpenDatabase(Fichier_Base(Chemin_Stock + Nom_Base_Stock), false, false);
    });
    if (!Base_Stock) {
        DBD_SITE->setDatabaseName(QString());
        return;
    }
    DBD_SITE->setDatabaseName(Base_Stock->Name());
    DBD_SITE->setRecordSource(QStringLiteral("select * from TSITE where TSITE_Inactif = false order by TSITE_CODE"));
    DBD_SITE->Refresh();
    if (DBD_SITE->Recordset()->RecordCount() != 0) {
        Sites_Actifs = true;
        DBG_RELANCES->setCol(10);
        DBG_RELANCES->setColHidden(false);
        FRM_Site->setVisible(true);
    }
}

void FRELANCES::Ouvre_Sites()
{
    RS_Sites = Base_Principale->OpenRecordset(Sql_Sites());
}

std::optional<QString> FRELANCES::Sites_De(const QString& Immat)
{
    if (auto it = Sites_Trouves.find(Immat); it != Sites_Trouves.end())
        return it->second;
    // The first pair as the engine finds it (without regard to letter case),
    // then the following ones of exactly the same registration.
    std::optional<QString> Sites;
    RS_Sites->FindFirst(QStringLiteral("IMMAT = ") + rt::SqlText(Immat));
    if (!RS_Sites->NoMatch()) {
        QString Liste = RS_Sites->Fields(QStringLiteral("SITE")).Value().text();
        RS_Sites->MoveNext();
        while (!RS_Sites->Eof() && RS_Sites->Fields(QStringLiteral("IMMAT")).Value().text() == Immat) {
            Liste += QStringLiteral(" - ") + RS_Sites->Fields(QStringLiteral("SITE")).Value().text();
            RS_Sites->MoveNext();
        }
        Sites = Liste;
    }
    Sites_Trouves.emplace(Immat, Sites);
    return Sites;
}

void FRELANCES::DBG_RELANCES_DataFill(int Col, int Row, int DataType, int fGetData, bool& Cancel)
{
    Q_UNUSED(Col);
    Q_UNUSED(DataType);
    Q_UNUSED(Cancel);
    if (DBG_RELANCES->MaxRows() == 0 || Premiere_Activation || fGetData == 0 || !Sites_Actifs)
        return;
    // Pairs that cannot be read leave the cell as it is; the reference
    // date's Enter reports them, once.
    Silently([&] {
        if (!RS_Sites)
            Ouvre_Sites();
        const QString Immat = rt::Trim(DBG_RELANCES->GetText(2, Row));
        if (Immat.isEmpty())
            return;
        const std::optional<QString> Sites = Sites_De(Immat);
        grid::Grid* g = DBG_RELANCES;
        g->SetText(10, Row, Sites.value_or(QString()));
        // The cell's colour, the grid's current cell put back for the code
        // that caused the read.
        const int Ligne = g->Row(), Colonne = g->Col();
        g->setCol(10);
        g->setRow(Row);
        g->setBackColor(Sites ? Blanc : Rouge);
        g->setRow(Ligne);
        g->setCol(Colonne);
    });
}

void FRELANCES::CMD_Site_Click(int Index)
{
    if (Index == 1)
        DBC_SITE->setText(QString());
    grid::Grid* g = DBG_RELANCES;
    const int Lignes = g->MaxRows();
    if (!DBC_SITE->Text().isEmpty()) {
        const QString Code = DBD_SITE->Recordset()->Fields(QStringLiteral("TSITE_Code")).Value().text();
        for (int i = 1; i <= Lignes; ++i) {
            const bool Montre = rt::InStr(g->GetText(10, i), Code) > 0;
            g->setRow(i);
            g->setRowHidden(!Montre);
        }
    } else {
        for (int i = 1; i <= Lignes; ++i) {
            g->setRow(i);
            g->setRowHidden(false);
        }
    }
    g->SetFocus();
}
