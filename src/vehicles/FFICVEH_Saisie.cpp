// The vehicle window: creating, saving, cancelling, deleting and reloading
// vehicles, the checks made while the boxes are filled in, and the
// documents of the vehicle.
#include "vehicles/FFICVEH.h"
#include "vehicles/FFICVEH_p.h"

#include "frame/APPLI.h"
#include "frame/Liens_Documents.h"
#include "frame/SAISIE.h"
#include "frame/TRAD.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/strings.h"

using namespace forms;
using namespace fficveh;

namespace {

// The label of this module for the document-link tool.
const QString Module_Liens = QStringLiteral("ZORB-VEHICULES");

const QString Saisie_A_Finir = QStringLiteral("Enregistrez ou annulez d'abord votre saisie");

} // namespace

void FFICVEH::Connecte_Saisie()
{
    Cmd_ADD.on(&CommandButton::Click, [this] { Cmd_ADD_Click(); });
    Cmd_Update.on(&CommandButton::Click, [this] { Cmd_Update_Click(); });
    Cmd_Annul.on(&CommandButton::Click, [this] { Cmd_Annul_Click(); });
    Cmd_Delete.on(&CommandButton::Click, [this] { Cmd_Delete_Click(); });
    CMD_REFRESH.on(&CommandButton::Click, [this] { CMD_REFRESH_Click(); });
    Cmd_Quitter.on(&CommandButton::Click, [this] { Cmd_Quitter_Click(); });
    Cmd_Images.on(&CommandButton::Click, [this] { Cmd_Images_Click(); });
    CTX_IMMAT.on(&TextBox::LostFocus, [this] { CTX_IMMAT_LostFocus(); });
    CTX_CODCLI.on(&TextBox::LostFocus, [this] { CTX_CODCLI_LostFocus(); });

    // Every entry box selects its text when it gets the focus and moves on
    // with Enter; the notes as well.
    for (Ctl<TextBox>* Boite : {&CTX_IMMAT, &CTX_MARQUE, &CTX_ComplIdent, &CTX_CODCLI, &CTX_Note1, &CTX_Note2}) {
        Boite->on(&TextBox::GotFocus, [] { Selection_Texte(); });
        Boite->on(&TextBox::KeyPress, [](int& KeyAscii) { Entree_Suivant(KeyAscii); });
    }
    CTX_USER.on(&TextBox::GotFocus, [](int) { Selection_Texte(); });
    CTX_USER.on(&TextBox::KeyPress, [](int, int& KeyAscii) { Entree_Suivant(KeyAscii); });
}

// ---------------------------------------------------------------------------
// Create, save, cancel
// ---------------------------------------------------------------------------

void FFICVEH::Cmd_ADD_Click()
{
    if (!Saisie_Reglee())
        return;
    if (SST_ONGLET->Tab() != 1)
        SST_ONGLET->setTab(1);
    DBD_TVEH->Recordset()->AddNew();
    Charge_Travaux();
    // A new vehicle has no client yet.
    CTX_RSCLI->setText(QString());
    CTX_IMMAT->SetFocus();
}

void FFICVEH::Cmd_Update_Click()
{
    Enregistre();
}

bool FFICVEH::Enregistre()
{
    return ErrorHandler::named(QStringLiteral("Cmd_Update"), vbCritical, Caption())([&] {
        // The vehicle: the changed boxes only. The works grid must hold its
        // works (read for this very record), or none is written.
        dao::RecordsetPtr rs = DBD_TVEH->Recordset();
        const bool Ses_Travaux = Signet_Travaux == Signet_Courant();
        if (rs->EditMode() == dao::dbEditAdd) {
            DBD_TVEH->UpdateRecord();
        } else {
            rs->Edit();
            rs->Update();
        }
        rs->setBookmark(rs->LastModified());

        // A grid that held another vehicle's works writes none of them: it
        // reads this one's.
        if (!Ses_Travaux) {
            Charge_Travaux();
            return;
        }

        // Its works: each line with a type of works gets its last visit in
        // the short date form and the registration shown; a last line
        // without type is dropped, another one is left unwritten. A line is
        // written when it holds changes (the user's, or these), and then
        // only its changed cells and the registration: a work changed
        // meanwhile by another instance and left alone here keeps that
        // change.
        grid::Grid* g = DBG_DETAIL;
        const QString Immat = CTX_IMMAT->Text();
        const int n = g->MaxRows();
        for (int Ligne = 1; Ligne <= n; ++Ligne) {
            auto Marque = [&](int Col, const QString& Texte) {
                g->SetText(Col, Ligne, rt::Variant(Texte));
                g->setCol(Col);
                g->setRow(Ligne);
                g->setCellChanged(true);
            };
            if (!g->GetText(1, Ligne).isEmpty()) {
                const QString Visite = g->GetText(3, Ligne);
                if (!Visite.isEmpty()) {
                    const QString Courte = rt::Format(rt::CDate(rt::Variant(Visite)), QStringLiteral("dd/mm/yyyy"));
                    if (Courte != Visite)
                        Marque(3, Courte);
                }
                g->setRow(Ligne);
                g->setCol(-1);
                if (g->CellChanged() || g->GetText(4, Ligne) != Immat)
                    Marque(4, Immat);
            } else if (Ligne == g->MaxRows()) {
                g->setMaxRows(g->MaxRows() - 1);
                break;
            } else {
                // Typed in or not, a line without type is not written.
                g->setRow(Ligne);
                g->setCol(-1);
                g->setCellChanged(false);
            }
        }
        g->setAction(grid::ActionSaveBound);
        g->setChangeMade(false);
        g->setMaxRows(g->DataRowCnt());
        // A new vehicle or a vehicle renamed: its works are now those of the
        // registration shown (the grid keeps what was typed, written or not).
        Signet_Travaux = Signet_Courant();
        if (Immat_Travaux != Immat) {
            Immat_Travaux = Immat;
            DBD_DETAIL->setRecordSource(Sql_Travaux(Immat));
        }
    });
}

void FFICVEH::Cmd_Annul_Click()
{
    Annule();
}

bool FFICVEH::Annule()
{
    return ErrorHandler::named(QStringLiteral("Cmd_Annul"), vbCritical, Caption())([&] {
        dao::RecordsetPtr rs = DBD_TVEH->Recordset();
        if (rs->EditMode() == dao::dbEditNone)
            rs->Edit();
        rs->CancelUpdate();

        dao::RecordsetPtr Travaux = DBD_DETAIL->Recordset();
        if (Travaux && !(Travaux->Eof() && Travaux->Bof())) {
            if (Travaux->EditMode() == dao::dbEditNone)
                Travaux->Edit();
            Travaux->CancelUpdate();
        }
        // The boxes show the vehicle as it was before the entry (the one
        // current before a Create): the grid its works as saved.
        Charge_Travaux();

        const std::optional<QString> Nom = Nom_Client(CTX_CODCLI->Text());
        if (!Nom) {
            CTX_CODCLI->SetFocus();
            CTX_RSCLI->setText(QString());
        } else {
            CTX_RSCLI->setText(*Nom);
        }
    });
}

bool FFICVEH::Saisie_Reglee()
{
    if (!Saisie_En_Cours(*this))
        return true;
    switch (MsgBox(TRAD("Enregistrer les modifications en cours ?"), vbYesNoCancel | vbQuestion)) {
    case vbYes:
        return Enregistre() && !Saisie_En_Cours(*this);
    case vbNo:
        return Annule();
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Delete, refresh, quit, documents
// ---------------------------------------------------------------------------

void FFICVEH::Cmd_Delete_Click()
{
    const QString Immat = CTX_IMMAT->Text();
    dao::RecordsetPtr rs = DBD_TVEH->Recordset();
    // A vehicle being created is an entry too, typed in or not: the current
    // vehicle, out of sight behind it, is not the one deleted.
    if (Saisie_En_Cours(*this) || (rs && rs->EditMode() == dao::dbEditAdd)) {
        MsgBox(TRAD(Saisie_A_Finir + QStringLiteral(" !")), vbOKOnly);
        return;
    }
    if (!rs || rs->Eof() || rs->Bof())
        return; // no vehicle: nothing to delete
    if (MsgBox(TRAD("Confirmez-vous la suppression de cette fiche ?"), vbYesNo) != vbYes)
        return;
    rs->Delete();
    DBG_Liste->setMaxRows(0);
    DBD_TVEH->Refresh();
    rs = DBD_TVEH->Recordset();
    if (!(rs->Eof() && rs->Bof())) {
        rs->FindFirst(QStringLiteral("TVEH_IMMAT >= ") + rt::SqlText(Immat));
        if (rs->NoMatch() || rs->Eof())
            rs->MoveFirst();
    }
    // The detail tab shows the works of the vehicle now shown.
    if (SST_ONGLET->Tab() == 1)
        Charge_Detail();
}

void FFICVEH::CMD_REFRESH_Click()
{
    if (Saisie_En_Cours(*this)) {
        MsgBox(TRAD(Saisie_A_Finir + QStringLiteral(" !")), vbExclamation);
        return;
    }
    DBG_Liste->setMaxRows(0);
    DBD_TVEH->Refresh();
    if (SST_ONGLET->Tab() == 1)
        Charge_Detail();
}

void FFICVEH::Cmd_Quitter_Click()
{
    if (Saisie_En_Cours(*this)) {
        MsgBox(TRAD(Saisie_A_Finir), vbExclamation);
        return;
    }
    Unload();
}

void FFICVEH::Cmd_Images_Click()
{
    Liens_Documents(Module_Liens, CTX_IMMAT->Text());
}

// ---------------------------------------------------------------------------
// Checks on leaving a box
// ---------------------------------------------------------------------------

void FFICVEH::CTX_IMMAT_LostFocus()
{
    const QString Immat = CTX_IMMAT->Text();
    if (Immat.isEmpty() || DBD_TVEH->Recordset()->EditMode() != dao::dbEditAdd)
        return;
    dao::RecordsetPtr Vehicules = Ouvre_Table(QStringLiteral("TVEH"));
    Vehicules->Seek(QStringLiteral("="), rt::Variant(Immat));
    dao::DBEngine().Idle(dao::dbFreeLocks);
    const bool Existe = !Vehicules->NoMatch();
    Vehicules->Close();
    if (!Existe)
        return;
    Beep();
    CTX_IMMAT->SetFocus();
    MsgBox(TRAD("Ce véhicule existe déjà !!! "), vbOKOnly);
    CTX_IMMAT->setText(QString());
}

void FFICVEH::CTX_CODCLI_LostFocus()
{
    if (CTX_CODCLI->Text().isEmpty() || !CTX_CODCLI->DataChanged())
        return;
    if (const std::optional<QString> Nom = Nom_Client(CTX_CODCLI->Text()))
        CTX_RSCLI->setText(*Nom);
    else
        MsgBox(TRAD("Ce code client est inconnu dans la table des Clients !"), vbExclamation);
}
