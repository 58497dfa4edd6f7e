#pragma once
// The Word wrapper class: each method performs one small operation of the
// word processor (a new document from a template, a bookmark, typed text, the
// next table cell, saving) on the application object its caller holds, and
// decides for itself how an error is reported: a message box titled
// "Erreur Word (...)" with the error's text, silence, the result set to
// False, or the error passed on. It also keeps the bookmark register: each
// bookmark name the letters look up, with the module number and the active
// form's name, in SIGNETS.MDB when that file exists.
//
// The application object is the caller's variable (`POBJ`, by reference);
// W_CreationObjet puts a new application in it. Optional parameters that
// are omitted are not given to the word processor.
#include "platform/dao/dao.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/variant.h"
#include "platform/word/application.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// A variable holding a word-processing application (empty until one is made).
using WordObject = std::shared_ptr<word::Application>;
using Optional = std::optional<rt::Variant>;

class GWORD {
public:
    GWORD() = default;
    GWORD(const GWORD&) = delete;
    GWORD& operator=(const GWORD&) = delete;

    // The bookmark register and its table, opened by the registrations.
    dao::DatabasePtr V_DBSIGNETS;
    dao::RecordsetPtr V_TSIGNETS;
    // Why the last W_FichierEnregistrerSous did not save (number 0 when it
    // did): the method tells nothing, its caller reads the reason here.
    rt::ErrInfo Erreur_Enregistrement;

    void Enreg_Signet(const QString& PSIGNET);
    bool W_CreationObjet(WordObject& POBJ);
    bool W_FenAppAfficher(WordObject& POBJ);
    bool W_FenAppRestauration(WordObject& POBJ);
    bool W_Fermer(WordObject& POBJ);
    bool W_FichierEnregistrerSous(WordObject& POBJ, const QString& PNOMFIC);
    bool W_AffichageNotesBasPg(WordObject& POBJ);
    bool W_FichierEnregistrer(WordObject& POBJ, const QString& PNOMFIC);
    bool W_CarDroite(WordObject& POBJ, const rt::Variant& PNBR, const Optional& PSEL = std::nullopt);
    bool W_CarGauche(WordObject& POBJ, const rt::Variant& PNBR, const Optional& PSEL = std::nullopt);
    bool W_FichierOuvrir(WordObject& POBJ, const QString& PNOMFIC);
    bool W_FichierOuvrirRO(WordObject& POBJ, const QString& PNOMFIC);
    bool W_FinDocument(WordObject& POBJ, const Optional& POPT = std::nullopt);
    bool W_FinLigneTableau(WordObject& POBJ);
    bool W_FinColonneTableau(WordObject& POBJ);
    bool W_Insertion(WordObject& POBJ, const rt::Variant& PTXT);
    bool W_FenAppDeplacement(WordObject& POBJ, const QString& PFEN, const rt::Variant& PPOSH, const rt::Variant& PPOSV);
    bool W_LigneVersBas(WordObject& POBJ);
    rt::Variant W_LitPosDebSel(WordObject& POBJ);
    rt::Variant W_LitPosFinSel(WordObject& POBJ);
    QString W_LitTexte(WordObject& POBJ, const Optional& PDEB = std::nullopt, const Optional& PFIN = std::nullopt);
    QString W_LitTexte_OLD(WordObject& POBJ, const rt::Variant& PDEB, const rt::Variant& PFIN);
    bool W_Masque(WordObject& POBJ, const Optional& POPT = std::nullopt);
    bool W_MotDroite(WordObject& POBJ, const Optional& PSEL = std::nullopt);
    bool W_EditionColler(WordObject& POBJ);
    bool W_EditionCopier(WordObject& POBJ);
    bool W_EditionCouper(WordObject& POBJ);
    bool W_AffichageEntete(WordObject& POBJ, const Optional& POPT = std::nullopt);
    bool W_FichierFermer(WordObject& POBJ, const rt::Variant& POPT);
    bool W_AffichageEntetePiedPgPrec(WordObject& POBJ);
    rt::Variant W_AffichagePage(WordObject& POBJ);
    bool W_AffichageRegle(WordObject& POBJ, const Optional& PVAL = std::nullopt);
    bool W_ChDir(WordObject& POBJ, const QString& PDIR);
    bool W_AffichageEntetePiedPgSuiv(WordObject& POBJ);
    bool W_DebutDocument(WordObject& POBJ);
    bool W_AffichagePiedPage(WordObject& POBJ);
    bool W_AtteindreNoteBasPgSuiv(WordObject& POBJ);
    bool W_DebutLigne(WordObject& POBJ);
    bool W_EditionAtteindre(WordObject& POBJ, const QString& Pnom);
    bool W_EstDocModifie(WordObject& POBJ);
    bool W_Existe_Tableau(WordObject& POBJ);
    bool W_PhraseDroite(WordObject& POBJ, const rt::Variant& PN, const Optional& PSEL = std::nullopt);
    rt::Variant W_Quit(WordObject& POBJ);
    bool W_TableauInsererLigne(WordObject& POBJ, const Optional& PNTAB = std::nullopt);
    bool W_CellulePrec(WordObject& POBJ);
    bool W_FenAppDimension(WordObject& POBJ, const QString& PFEN, const rt::Variant& PLARG, const rt::Variant& PHAUT);
    bool W_CelluleSuiv(WordObject& POBJ);
    int32_t W_TABLEAU_NBCOL(WordObject& POBJ, const rt::Variant& PNUMTAB);
    bool W_TABLEAU_ADDLIGNE(WordObject& POBJ, const rt::Variant& PNUMTAB);
    bool W_Signet_TrierPar_Pos(WordObject& POBJ);
    bool W_Signet_TrierPar_Nom(WordObject& POBJ);
    bool W_Signet_SUPPRIME(WordObject& POBJ, const QString& Pnom);
    bool W_DebutColonneTableau(WordObject& POBJ);
    bool W_DebutLigneTableau(WordObject& POBJ);
    bool W_EditionAtteindreTableau(WordObject& POBJ);
    bool W_EditionSignet(WordObject& POBJ, const QString& Pnom);
    bool W_FenDocAgrandissement(WordObject& POBJ, const rt::Variant& POPT);
    bool W_TableauSupprimerCellules(WordObject& POBJ);
    bool W_TableauSelectionnerLigne(WordObject& POBJ);
    bool W_TableauLargeurColonne(WordObject& POBJ);
    bool W_Existe_Signet(WordObject& POBJ, const QString& PSIGNET);
    rt::Variant W_SelInfo(WordObject& POBJ, const rt::Variant& PNum);
    bool W_FichierNouveau(WordObject& POBJ, const Optional& PNOMFIC = std::nullopt);
    bool W_SignetExistant(WordObject& POBJ, const QString& PSIGNET);
    bool W_FormatCaracteres(WordObject& POBJ, const Optional& Ptaille = std::nullopt, const Optional& Psoulig = std::nullopt,
                            const Optional& P3 = std::nullopt, const Optional& P4 = std::nullopt, const Optional& P5 = std::nullopt,
                            const Optional& P6 = std::nullopt, const Optional& P7 = std::nullopt, const Optional& P8 = std::nullopt,
                            const Optional& P9 = std::nullopt, const Optional& P10 = std::nullopt, const Optional& P11 = std::nullopt,
                            const Optional& P12 = std::nullopt, const Optional& P13 = std::nullopt, const Optional& P14 = std::nullopt,
                            const Optional& P15 = std::nullopt, const Optional& Pfont = std::nullopt, const Optional& Pgras = std::nullopt,
                            const Optional& Pital = std::nullopt);
    bool W_ParaVersBas(WordObject& POBJ, const rt::Variant& PNB, const Optional& PSEL = std::nullopt);
    bool W_TableauSelectionnerTableau(WordObject& POBJ);

private:
    // The keys this object found or added in the register of V_DBSIGNETS:
    // rows are never changed or deleted, so a key met again needs no new
    // look in the table.
    dao::DatabasePtr Memo_Base_;
    QSet<QString> Memo_Cles_;
};

// The one shared instance, created by the main window's start-up (through
// Cree_Outil_Word, which the program gives it) and kept until the program
// ends.
extern std::shared_ptr<GWORD> Outil_Word;
void Cree_Outil_Word();
