// The reminders window's ticks: all or nothing on the lines shown, and the
// abandon of a reminder ("Suppr").
#include "reminders/FRELANCES.h"

#include "frame/TRAD.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/strings.h"

using namespace forms;

namespace {

constexpr int Col_Editer = 8;
constexpr int Col_Suppr = 9;

// An edit under way on `rs` when the body stopped is cancelled, so that
// the record is left as it was (before the error's message).
class Edition_Annulee {
public:
    explicit Edition_Annulee(dao::Recordset& rs) : rs_(rs) {}
    ~Edition_Annulee()
    {
        if (!fini_)
            ResumeNext([&] {
                if (rs_.EditMode() != dao::dbEditNone)
                    rs_.CancelUpdate();
            });
    }
    void fini() { fini_ = true; }

private:
    dao::Recordset& rs_;
    bool fini_ = false;
};

} // namespace

void FRELANCES::Cocher_Tout(bool& Flag)
{
    grid::Grid* g = DBG_RELANCES;
    const rt::Variant Valeur(Flag ? 1 : 0);
    const int Lignes = g->MaxRows();
    for (int i = 1; i <= Lignes; ++i) {
        g->setRow(i);
        if (!g->RowHidden())
            g->SetText(Col_Editer, i, Valeur);
    }
}

void FRELANCES::Cmd_SelectAll_Click()
{
    bool Flag = true;
    Cocher_Tout(Flag);
}

void FRELANCES::Cmd_DeSelectAll_Click()
{
    bool Flag = false;
    Cocher_Tout(Flag);
}

void FRELANCES::DBG_RELANCES_ButtonClicked(int Col, int Row, int ButtonDown)
{
    if (Col != Col_Suppr || ButtonDown != 1)
        return;
    if (MsgBox(TRAD(QStringLiteral("Confirmez l'abandon de cette relance")), vbYesNo) != vbYes) {
        DBG_RELANCES->SetText(Col_Suppr, Row, rt::Variant(0));
        return;
    }
    // An abandon that fails (a record locked by another program, a database
    // that cannot be written) is told, and the box unticked; one whose line
    // is no longer found writes nothing and is unticked without a word: the
    // list never shows an abandon that did not happen.
    bool Ecrit = false;
    const bool Fait = ErrorHandler(QStringLiteral("Procédure DBG_RELANCES_ButtonClicked Erreur {number} : {text}"))([&] {
        const QString Immat = DBG_RELANCES->GetText(2, Row);
        const QString Travaux = DBG_RELANCES->GetText(5, Row);
        dao::RecordsetPtr rs = DBD_TVEH->Recordset();
        rs->FindFirst(QStringLiteral("TVEH_Immat = ") + rt::SqlText(Immat) + QStringLiteral(" And TVEH_DETAIL_TYPTRAV = ")
                      + rt::SqlText(Travaux));
        if (rs->NoMatch())
            return;
        Edition_Annulee Garde(*rs);
        rs->Edit();
        rs->Fields(QStringLiteral("TVEH_DETAIL_datvis")).setValue(rt::CDate(rt::Variant(QStringLiteral("01/01/2100"))));
        rs->Update();
        Garde.fini();
        Ecrit = true;
    });
    if (!Fait || !Ecrit)
        DBG_RELANCES->SetText(Col_Suppr, Row, rt::Variant(0));
}
