/*
 * Drives a word-processing application for its callers: each GWORD method takes the caller's
 * application variable, reaches it through W, which raises error 91 when the variable is empty,
 * and runs one operation inside a handler chosen per method. Message shows the error's text under
 * a title naming the method, Silently keeps quiet, ResumeNext records the error in
 * Erreur_Enregistrement, and a few methods use no handler, so the error reaches their caller.
 * Bookmark lookups first pass the name to Enreg_Signet, which adds it to the SIGNETS.MDB register
 * and remembers each key in Memo_Cles_. Several methods call others, such as the bookmark jump and
 * the header and footer views calling W_AffichagePage.
 */
#include "reminders/gword.h"

#include "frame/CHEMINS.h"
#include "frame/DECLARE.h"
#include "platform/forms/errors.h"
#include "platform/forms/form.h"
#include "platform/forms/screen.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"

#include <QDir>

// Stays null until Cree_Outil_Word runs, so any use before start-up dereferences an empty pointer.
std::shared_ptr<GWORD> Outil_Word;

void Cree_Outil_Word()
{
    // Each call replaces the instance, which drops its register database handles and its memory of
    // registered keys.
    Outil_Word = std::make_shared<GWORD>();
}

namespace {

using forms::ErrorHandler;
using forms::ResumeNext;
using forms::Silently;
using rt::Variant;

// The application a variable holds; error 91 when it holds none.
word::Application& W(const WordObject& POBJ)
{
    // Raising here sends an empty variable into the calling method's handler, so every wrapped
    // operation fails the same way before it reaches the application.
    if (!POBJ)
        rt::Raise(rt::ErrObjectNotSet);
    return *POBJ;
}

// The message of a trapped error: its text, an OK button, the method's title.
ErrorHandler Message(const QString& title) { return ErrorHandler(QStringLiteral("{text}"), 0, title); }

// A value handed to the word processor as a number.
int N(const Variant& v) { return v.toLong(); }

} // namespace

// --- The bookmark register ---------------------------------------------------

void GWORD::Enreg_Signet(const QString& PSIGNET)
{
    // Any failure in the register, from opening the database to updating the row, is kept quiet,
    // so a bookmark lookup never stops for it.
    Silently([&] {
        const QString Fichier = rt::FindFile(Chemin_Kestramo(QStringLiteral("c:\\kestramo\\SIGNETS.MDB")));
        // With no register file found, nothing is opened or recorded.
        if (Fichier.isEmpty())
            return;
        // The database is opened once and kept in V_DBSIGNETS for all later registrations.
        if (!V_DBSIGNETS)
            V_DBSIGNETS = dao::DBEngine().Workspaces(0).OpenDatabase(Fichier);
        const forms::Form* Feuille = forms::Screen.ActiveForm();
        if (!Feuille)
            rt::Raise(rt::ErrObjectNotSet);
        // The remembered keys belong to one database, so a different handle in V_DBSIGNETS empties
        // the memory before it is used.
        if (Memo_Base_ != V_DBSIGNETS) {
            Memo_Base_ = V_DBSIGNETS;
            Memo_Cles_.clear();
        }
        // The 0x1F separator keeps the three parts apart, so module 1 with form "AB" and bookmark
        // "C" cannot share a key with form "A" and bookmark "BC".
        const QString Cle = QString::number(NumAppli) + QChar(0x1F) + Feuille->Name() + QChar(0x1F) + PSIGNET;
        // A key already found or added needs no new seek; a second registration of the same name
        // costs only this check.
        if (Memo_Cles_.contains(Cle))
            return;
        V_TSIGNETS = V_DBSIGNETS->OpenRecordset(QStringLiteral("TSIGNETS"), dao::dbOpenTable);
        V_TSIGNETS->setIndex(QStringLiteral("PrimaryKey"));
        // Freeing read locks before the seek lets rows added by other users of the register be
        // found, so they are not added twice.
        dao::DBEngine().Idle(dao::dbFreeLocks);
        // The primary key is sought on module number, form name and bookmark name together, in
        // that order.
        V_TSIGNETS->Seek(QStringLiteral("="), Variant(NumAppli), Feuille->Name(), PSIGNET);
        if (V_TSIGNETS->NoMatch()) {
            V_TSIGNETS->AddNew();
            V_TSIGNETS->Fields(QStringLiteral("SIGNETS_Appli")).setValue(Variant(NumAppli));
            V_TSIGNETS->Fields(QStringLiteral("SIGNETS_nomdot")).setValue(Feuille->Name());
            V_TSIGNETS->Fields(QStringLiteral("SIGNETS_nomsignet")).setValue(PSIGNET);
            V_TSIGNETS->Update();
        }
        // The key is remembered only after a seek that found it or an update that added it; a
        // failure before this line leaves it unremembered, so the next call tries again.
        Memo_Cles_.insert(Cle);
    });
}

// --- The application and its window ----------------------------------------

bool GWORD::W_CreationObjet(WordObject& POBJ)
{
    bool result = true;
    // The handler's result decides the return: false when creating the application raised, after
    // its message is shown.
    if (!Message(QStringLiteral("Erreur Word (Creation_Objet)"))([&] { POBJ = std::make_shared<word::Application>(); }))
        result = false;
    return result;
}

bool GWORD::W_FenAppAfficher(WordObject& POBJ)
{
    const bool result = true;
    Silently([&] { W(POBJ).setVisible(true); });
    return result;
}

// Returns false whether or not the window was restored.
bool GWORD::W_FenAppRestauration(WordObject& POBJ)
{
    Silently([&] { W(POBJ).setWindowState(word::wdWindowStateNormal); });
    return false;
}

bool GWORD::W_Fermer(WordObject& POBJ)
{
    Silently([&] { W(POBJ).Quit(); });
    return false;
}

// PFEN names the task window; both positions go through N, so they reach the application as whole
// numbers.
bool GWORD::W_FenAppDeplacement(WordObject& POBJ, const QString& PFEN, const Variant& PPOSH, const Variant& PPOSV)
{
    Silently([&] { W(POBJ).Tasks(PFEN).Move(N(PPOSH), N(PPOSV)); });
    return false;
}

bool GWORD::W_FenAppDimension(WordObject& POBJ, const QString& PFEN, const Variant& PLARG, const Variant& PHAUT)
{
    Silently([&] { W(POBJ).Tasks(PFEN).Resize(N(PLARG), N(PHAUT)); });
    return false;
}

bool GWORD::W_FenDocAgrandissement(WordObject& POBJ, const Variant& POPT)
{
    const bool result = true;
    Silently([&] { W(POBJ).setWindowState(N(POPT)); });
    return result;
}

Variant GWORD::W_Quit(WordObject& POBJ)
{
    Variant result;
    // The true is set only after Quit returns, so a failed quit or an empty variable yields false.
    if (!Silently([&] {
            W(POBJ).Quit();
            result = Variant(true);
        }))
        result = Variant(false);
    return result;
}

bool GWORD::W_ChDir(WordObject& POBJ, const QString& PDIR)
{
    // Native separators are turned into the ones QDir expects before the change. A path that
    // cannot be entered raises error 76 with the path in its text, and with no handler here it
    // reaches the caller; success returns false.
    if (!QDir::setCurrent(QDir::fromNativeSeparators(PDIR)))
        rt::Raise(76, QStringLiteral("Chemin d'accès introuvable : %1").arg(PDIR));
    return false;
}

// --- Files -----------------------------------------------------------------

bool GWORD::W_FichierNouveau(WordObject& POBJ, const Optional& PNOMFIC)
{
    bool result = true;
    // Result is true unless the template cannot be found or an error is trapped.
    if (!Message(QStringLiteral("Erreur Word (FichierNouveau)"))([&] {
            word::Application& w = W(POBJ);
            // Without a name the new document is blank.
            if (!PNOMFIC) {
                w.Documents().Add();
            } else {
                QString Modele;
                // Extensions are tried in order and the first file found wins: for "LETTRE" with
                // only LETTRE.dotx present, the .dot and .dotm lookups come back empty and the
                // third is used.
                for (const char* ext : {".dot", ".dotm", ".dotx"}) {
                    Modele = rt::FindFile(PNOMFIC->toString() + QString::fromLatin1(ext));
                    if (!Modele.isEmpty())
                        break;
                }
                // An unfound template adds no document, yet the lines below still act on the
                // active window.
                if (Modele.isEmpty())
                    result = false;
                else
                    w.Documents().Add(Modele, false, 0);
            }
            // Formatting marks are turned off on the active pane after each new document, only
            // when they are showing.
            word::View& View = w.ActiveWindow().ActivePane().View();
            if (View.ShowAll())
                View.setShowAll(false);
        }))
        result = false;
    return result;
}

bool GWORD::W_FichierOuvrir(WordObject& POBJ, const QString& PNOMFIC)
{
    Message(QStringLiteral("Erreur Word (FichierOuvrir)"))([&] { W(POBJ).Documents().Open(PNOMFIC); });
    return false;
}

bool GWORD::W_FichierOuvrirRO(WordObject& POBJ, const QString& PNOMFIC)
{
    Message(QStringLiteral("Erreur Word (FichierOuvrir)"))([&] { W(POBJ).Documents().Open(PNOMFIC, true); });
    return false;
}

bool GWORD::W_FichierEnregistrerSous(WordObject& POBJ, const QString& PNOMFIC)
{
    const bool result = true;
    // Returns true even when saving failed; the caller learns of the failure only through
    // Erreur_Enregistrement.
    ResumeNext([&] { W(POBJ).ActiveDocument().SaveAs(PNOMFIC); }, &Erreur_Enregistrement);
    return result;
}

bool GWORD::W_FichierEnregistrer(WordObject& POBJ, const QString& PNOMFIC)
{
    const bool result = true;
    Message(QStringLiteral("Erreur Word (FichierEnregistrer)"))([&] { W(POBJ).ActiveDocument().Save(); });
    return result;
}

bool GWORD::W_FichierFermer(WordObject& POBJ, const Variant& POPT)
{
    ErrorHandler(QStringLiteral("Evitez de fermer Word vous même avant de quitter"))([&] {
        word::Application& w = W(POBJ);
        // Only option 2 closes without saving; every other value, 0 and 1 included, saves the
        // changes.
        w.closeDocument(w.ActiveDocument(), N(POPT) == 2 ? word::wdDoNotSaveChanges : word::wdSaveChanges);
    });
    return false;
}

bool GWORD::W_EstDocModifie(WordObject& POBJ)
{
    bool result = false;
    // An error, including an empty variable, reads as an unmodified document.
    if (!Silently([&] { result = !W(POBJ).ActiveDocument().Saved(); }))
        result = false;
    return result;
}

// --- Views -----------------------------------------------------------------

Variant GWORD::W_AffichagePage(WordObject& POBJ)
{
    Message(QStringLiteral("Erreur Word (AffichagePage)"))([&] {
        word::Window& Fenetre = W(POBJ).ActiveWindow();
        // A window with no special split (0) changes its active pane's view; a split window
        // changes its own view.
        if (Fenetre.View().SplitSpecial() == 0)
            Fenetre.ActivePane().View().setType(word::wdPrintView);
        else
            Fenetre.View().setType(word::wdPrintView);
    });
    return Variant();
}

bool GWORD::W_AffichageRegle(WordObject& POBJ, const Optional& PVAL)
{
    bool result = false;
    Message(QStringLiteral("Erreur Word (AffichageRegle)"))([&] {
        // Without PVAL the current ruler state is read and returned; with it the rulers are set
        // and true is returned.
        if (!PVAL) {
            result = W(POBJ).ActiveWindow().DisplayRulers();
        } else {
            result = true;
            W(POBJ).ActiveWindow().setDisplayRulers(PVAL->toBool());
        }
    });
    return result;
}

bool GWORD::W_AffichageEntete(WordObject& POBJ, const Optional& POPT)
{
    bool result = false;
    Message(QStringLiteral("Erreur Word (W_AffichageEntete)"))([&] {
        // The document is put in page view first, so the seek to a header is made in that view.
        W_AffichagePage(POBJ);
        word::View& View = W(POBJ).ActiveWindow().ActivePane().View();
        if (!POPT) {
            // With no option the result tells whether the view stands in the primary or first-page
            // header; setting the view by option always returns false.
            result = View.SeekView() == word::wdSeekPrimaryHeader || View.SeekView() == word::wdSeekFirstPageHeader;
        } else if (POPT->toBool()) {
            if (View.SeekView() != word::wdSeekCurrentPageHeader)
                View.setSeekView(word::wdSeekCurrentPageHeader);
        } else {
            if (View.SeekView() != word::wdSeekMainDocument)
                View.setSeekView(word::wdSeekMainDocument);
        }
    });
    return result;
}

bool GWORD::W_AffichagePiedPage(WordObject& POBJ)
{
    Message(QStringLiteral("Erreur Word (W_AffichagePiedPage)"))([&] {
        word::Pane& Volet = W(POBJ).ActiveWindow().ActivePane();
        W_AffichagePage(POBJ);
        const int Vue = Volet.View().SeekView();
        // Acts as a toggle: from any of the three footers back to the main text, from anywhere
        // else to the current page's footer.
        Volet.View().setSeekView(Vue == word::wdSeekCurrentPageFooter || Vue == word::wdSeekFirstPageFooter || Vue == word::wdSeekPrimaryFooter
                                     ? word::wdSeekMainDocument
                                     : word::wdSeekCurrentPageFooter);
    });
    return false;
}

bool GWORD::W_AffichageNotesBasPg(WordObject& POBJ)
{
    Silently([&] {
        word::Window& Fenetre = W(POBJ).ActiveWindow();
        const int Type = Fenetre.ActivePane().View().Type();
        // Page, web and print preview views seek the footnotes in place; every other view opens a
        // special split instead.
        if (Type == word::wdPrintView || Type == word::wdWebView || Type == word::wdPrintPreview)
            Fenetre.View().setSeekView(word::wdSeekFootnotes);
        else
            Fenetre.View().setSplitSpecial(7);
    });
    return false;
}

bool GWORD::W_AffichageEntetePiedPgPrec(WordObject& POBJ)
{
    Silently([&] { W(POBJ).ActiveWindow().ActivePane().View().PreviousHeaderFooter(); });
    return false;
}

bool GWORD::W_AffichageEntetePiedPgSuiv(WordObject& POBJ)
{
    Silently([&] { W(POBJ).ActiveWindow().ActivePane().View().NextHeaderFooter(); });
    return false;
}

// --- The selection ---------------------------------------------------------

bool GWORD::W_CarDroite(WordObject& POBJ, const Variant& PNBR, const Optional& PSEL)
{
    const bool result = true;
    // PSEL, when given, is passed as the move-or-extend mode; without it the selection collapses
    // and moves, so PNBR 3 moves the cursor three characters right.
    Message(QStringLiteral("Erreur Word (CarDroite)"))([&] { W(POBJ).Selection().MoveRight(word::wdCharacter, N(PNBR), PSEL ? N(*PSEL) : word::wdMove); });
    return result;
}

bool GWORD::W_CarGauche(WordObject& POBJ, const Variant& PNBR, const Optional& PSEL)
{
    const bool result = true;
    Message(QStringLiteral("Erreur Word (CarGauche)"))([&] { W(POBJ).Selection().MoveLeft(word::wdCharacter, N(PNBR), PSEL ? N(*PSEL) : word::wdMove); });
    return result;
}

bool GWORD::W_MotDroite(WordObject& POBJ, const Optional& PSEL)
{
    // Only the presence of PSEL counts: any value, even 0, extends the selection by one word.
    Silently([&] { W(POBJ).Selection().MoveRight(word::wdWord, 1, PSEL ? word::wdExtend : word::wdMove); });
    return false;
}

bool GWORD::W_FinDocument(WordObject& POBJ, const Optional& POPT)
{
    Message(QStringLiteral("Erreur Word (FinDocument)"))([&] {
        // Unlike W_MotDroite, the value counts here: 0 moves to the end, any other number extends
        // the selection to it, and no value moves.
        W(POBJ).Selection().EndKey(word::wdStory, POPT ? (N(*POPT) == 0 ? word::wdMove : word::wdExtend) : word::wdMove);
    });
    return false;
}

bool GWORD::W_DebutDocument(WordObject& POBJ)
{
    Message(QStringLiteral("Erreur Word (DebutDocument)"))([&] { W(POBJ).Selection().HomeKey(word::wdStory); });
    return false;
}

bool GWORD::W_DebutLigne(WordObject& POBJ)
{
    // No handler: an error, an empty variable included, reaches the caller.
    W(POBJ).Selection().HomeKey(word::wdLine, word::wdMove);
    return false;
}

bool GWORD::W_LigneVersBas(WordObject& POBJ)
{
    Message(QStringLiteral("Erreur Word (LigneVersBas)"))([&] { W(POBJ).Selection().MoveDown(word::wdLine, 1, word::wdMove); });
    return false;
}

bool GWORD::W_ParaVersBas(WordObject& POBJ, const Variant& PNB, const Optional& PSEL)
{
    Message(QStringLiteral("Erreur Word (ParaVersBas)"))([&] { W(POBJ).Selection().MoveDown(word::wdParagraph, N(PNB), PSEL ? N(*PSEL) : word::wdMove); });
    return false;
}

bool GWORD::W_PhraseDroite(WordObject&, const Variant&, const Optional&) { return false; }

bool GWORD::W_AtteindreNoteBasPgSuiv(WordObject& POBJ)
{
    W(POBJ).Selection().GoToNext(word::wdGoToFootnote);
    return false;
}

bool GWORD::W_Insertion(WordObject& POBJ, const Variant& PTXT)
{
    const bool result = true;
    Message(QStringLiteral("Erreur Word (Insertion)"))([&] { W(POBJ).Selection().TypeText(PTXT.toString()); });
    return result;
}

Variant GWORD::W_LitPosDebSel(WordObject& POBJ)
{
    Variant result;
    Message(QStringLiteral("Erreur Word (LitPosDebSel)"))([&] { result = Variant(W(POBJ).Selection().Range().Start()); });
    return result;
}

Variant GWORD::W_LitPosFinSel(WordObject& POBJ)
{
    Variant result;
    Message(QStringLiteral("Erreur Word (LitPosFinSel)"))([&] { result = Variant(W(POBJ).Selection().Range().End()); });
    return result;
}

QString GWORD::W_LitTexte(WordObject& POBJ, const Optional&, const Optional&)
{
    QString result;
    Message(QStringLiteral("Erreur Word (LitTexte)"))([&] { result = W(POBJ).Selection().Range().Text(); });
    return result;
}

QString GWORD::W_LitTexte_OLD(WordObject& POBJ, const Variant& PDEB, const Variant& PFIN)
{
    QString result;
    // PDEB and PFIN are character positions in the whole document, not in the selection.
    Message(QStringLiteral("Erreur Word (LitTexte)"))([&] { result = W(POBJ).ActiveDocument().Range(N(PDEB), N(PFIN)).Text(); });
    return result;
}

bool GWORD::W_Masque(WordObject& POBJ, const Optional& POPT)
{
    bool result = false;
    Message(QStringLiteral("Erreur Word (Masque)"))([&] {
        if (!POPT) {
            // Any nonzero answer from the font reads as hidden, not only true.
            result = W(POBJ).Selection().Font().Hidden() != 0;
        } else {
            result = true;
            W(POBJ).Selection().Font().setHidden(POPT->toBool());
        }
    });
    return result;
}

bool GWORD::W_FormatCaracteres(WordObject& POBJ, const Optional& Ptaille, const Optional& Psoulig, const Optional&, const Optional&,
                               const Optional&, const Optional&, const Optional&, const Optional&, const Optional&, const Optional&,
                               const Optional&, const Optional&, const Optional&, const Optional&, const Optional&, const Optional& Pfont,
                               const Optional& Pgras, const Optional&)
{
    Message(QStringLiteral("Erreur Word (FormatCaracteres)"))([&] {
        // Of the parameters, only size, underline, font name and bold are applied, each only when
        // given.
        word::Font Police = W(POBJ).Selection().Font();
        if (Ptaille)
            Police.setSize(Ptaille->toDouble());
        if (Psoulig)
            Police.setUnderline(N(*Psoulig) == 1 ? 1 : 0);
        if (Pgras)
            Police.setBold(N(*Pgras) == 1);
        if (Pfont)
            Police.setName(Pfont->toString());
    });
    return false;
}

bool GWORD::W_EditionColler(WordObject& POBJ)
{
    const bool result = true;
    Silently([&] { W(POBJ).Selection().Range().Paste(); });
    return result;
}

bool GWORD::W_EditionCopier(WordObject& POBJ)
{
    const bool result = true;
    Silently([&] { W(POBJ).Selection().Range().Copy(); });
    return result;
}

bool GWORD::W_EditionCouper(WordObject& POBJ)
{
    const bool result = true;
    Silently([&] { W(POBJ).Selection().Range().Cut(); });
    return result;
}

Variant GWORD::W_SelInfo(WordObject& POBJ, const Variant& PNum)
{
    // No handler: the caller receives the information or the error.
    return W(POBJ).Selection().Information(N(PNum));
}

// --- Bookmarks ---------------------------------------------------------------

bool GWORD::W_EditionAtteindre(WordObject& POBJ, const QString& Pnom)
{
    bool result = true;
    // False when the bookmark is missing or either step raises; page view follows the jump.
    if (!Silently([&] {
            W(POBJ).ActiveDocument().Bookmarks().Item(Pnom).Select();
            W_AffichagePage(POBJ);
        }))
        result = false;
    return result;
}

bool GWORD::W_SignetExistant(WordObject& POBJ, const QString& PSIGNET)
{
    bool result = false;
    Message(QStringLiteral("Erreur Word (SignetExistant)"))([&] {
        // The name is registered before the check, so bookmarks that the document lacks are
        // recorded too.
        Enreg_Signet(PSIGNET);
        result = W(POBJ).ActiveDocument().Bookmarks().Exists(PSIGNET);
    });
    return result;
}

bool GWORD::W_Existe_Signet(WordObject& POBJ, const QString& PSIGNET)
{
    bool result = false;
    if (!Silently([&] {
            // W_SignetExistant registers the name again; the second call finds the key in
            // Memo_Cles_ and returns without a seek.
            Enreg_Signet(PSIGNET);
            if (W_SignetExistant(POBJ, PSIGNET)) {
                W_EditionAtteindre(POBJ, PSIGNET);
                result = true;
            }
        }))
        result = false;
    return result;
}

bool GWORD::W_EditionSignet(WordObject& POBJ, const QString& Pnom)
{
    const bool result = true;
    // No handler: a bookmark that cannot be added raises to the caller.
    W(POBJ).ActiveDocument().Bookmarks().Add(Pnom);
    return result;
}

bool GWORD::W_Signet_TrierPar_Pos(WordObject&) { return false; }
bool GWORD::W_Signet_TrierPar_Nom(WordObject&) { return false; }
bool GWORD::W_Signet_SUPPRIME(WordObject&, const QString&) { return false; }

// --- Tables ------------------------------------------------------------------

bool GWORD::W_Existe_Tableau(WordObject& POBJ)
{
    // No handler; the callers below run it inside their own, so an error here counts as theirs.
    return W(POBJ).ActiveDocument().Tables().Count() != 0;
}

bool GWORD::W_FinLigneTableau(WordObject& POBJ)
{
    Silently([&] {
        if (W_Existe_Tableau(POBJ))
            W(POBJ).Selection().EndKey(word::wdRow, word::wdMove);
    });
    return false;
}

bool GWORD::W_FinColonneTableau(WordObject& POBJ)
{
    // True also when the document has no table and nothing moved; false only after an error.
    bool result = true;
    if (!Silently([&] {
            if (W_Existe_Tableau(POBJ))
                W(POBJ).Selection().EndKey(word::wdColumn, word::wdMove);
        }))
        result = false;
    return result;
}

bool GWORD::W_DebutColonneTableau(WordObject& POBJ)
{
    Message(QStringLiteral("Erreur Word (W_DebutColonneTableau)"))([&] {
        if (W_Existe_Tableau(POBJ))
            W(POBJ).Selection().StartOf(word::wdColumn, word::wdMove);
    });
    return false;
}

bool GWORD::W_DebutLigneTableau(WordObject& POBJ)
{
    // No table check here: without a table, the resulting error shows the method's message.
    Message(QStringLiteral("Erreur Word (W_DebutLigneTableau)"))([&] { W(POBJ).Selection().StartOf(word::wdRow, word::wdMove); });
    return false;
}

bool GWORD::W_EditionAtteindreTableau(WordObject& POBJ)
{
    Message(QStringLiteral("Erreur Word (EditionAtteindreTableau)"))([&] {
        if (W_Existe_Tableau(POBJ))
            W(POBJ).Selection().GoTo(word::wdGoToTable, word::wdGoToNext, std::nullopt, QString());
    });
    return false;
}

bool GWORD::W_TableauInsererLigne(WordObject& POBJ, const Optional&)
{
    bool result = true;
    // False only when inserting the row raised.
    if (!Silently([&] { W(POBJ).Selection().InsertRows(1); }))
        result = false;
    return result;
}

bool GWORD::W_CellulePrec(WordObject& POBJ)
{
    const bool result = true;
    Silently([&] { W(POBJ).Selection().MoveLeft(word::wdCell); });
    return result;
}

bool GWORD::W_CelluleSuiv(WordObject& POBJ)
{
    const bool result = true;
    Silently([&] { W(POBJ).Selection().MoveRight(word::wdCell); });
    return result;
}

int32_t GWORD::W_TABLEAU_NBCOL(WordObject&, const Variant&) { return 0; }
bool GWORD::W_TABLEAU_ADDLIGNE(WordObject&, const Variant&) { return false; }

bool GWORD::W_TableauSupprimerCellules(WordObject& POBJ)
{
    Silently([&] { W(POBJ).Selection().Cells().Delete(0); });
    return false;
}

bool GWORD::W_TableauSelectionnerLigne(WordObject& POBJ)
{
    Silently([&] { W(POBJ).Selection().SelectRow(); });
    return false;
}

bool GWORD::W_TableauLargeurColonne(WordObject& POBJ)
{
    Silently([&] {
        // The height rule is reset before the fit, so row heights follow the content as the cells
        // are fitted.
        W(POBJ).Selection().Cells().setHeightRule(0);
        W(POBJ).Selection().Cells().AutoFit();
    });
    return false;
}

bool GWORD::W_TableauSelectionnerTableau(WordObject& POBJ)
{
    bool result = false;
    // True only when a table exists and selecting the first one did not raise.
    if (!Silently([&] {
            if (W_Existe_Tableau(POBJ)) {
                result = true;
                W(POBJ).Selection().Tables(1).Select();
            }
        }))
        result = false;
    return result;
}
