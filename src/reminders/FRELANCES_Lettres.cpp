// The reminders window's letter run: one document per client for the ticked
// lines of the due list, made from a letter model of the data folder, its
// header filled from the client record and one row of its detail table
// per line, saved in the data folder after every line; and the start of a
// new word-processing application on the model for each client.
#include "reminders/FRELANCES.h"

#include "reminders/Chemin_Modele.h"
#include "reminders/gword.h"

#include "frame/DECLARE.h"
#include "frame/TRAD.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/strings.h"
#include "platform/word/application.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

using namespace forms;

namespace {

// Columns of the due list that the letters read.
enum Colonne { C_Immat = 2, C_Marque = 3, C_Client = 4, C_Travaux = 5, C_DatVis = 6, C_Period = 7, C_Editer = 8 };

// The detail bookmarks, in the order they are looked up.
const QStringList Signets_Detail = {QStringLiteral("IMMAT"),  QStringLiteral("MARQUE"), QStringLiteral("DATEPREV"),
                                    QStringLiteral("DERNVIS"), QStringLiteral("PERIOD"), QStringLiteral("TYPTRAV")};

// The task name under which the application's window is moved and sized.
const QString Tache = QStringLiteral("Microsoft Word");

// A field's value as text; Null gives "".
QString Texte(const dao::RecordsetPtr& Rs, const char* Champ)
{
    return Rs->Fields(QString::fromLatin1(Champ)).Value().text();
}

// The client code as it goes into a file name. A code that a file name can
// hold is kept as it is; otherwise each character that a file name cannot
// hold on the suite's systems (and the separators that would lead out of
// the data folder), each "%" and a leading "." (a hidden file) become "%"
// and two hexadecimal digits, so that different codes keep different names.
QString Nom_Fichier(const QString& Code)
{
    QString Nom;
    for (qsizetype i = 0; i < Code.size(); ++i) {
        const QChar c = Code.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\\/:*?\"<>|%").contains(c)
            || (i == 0 && c == QLatin1Char('.')))
            Nom += QLatin1Char('%') + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            Nom += c;
    }
    return Nom;
}

// One letter run: its recordsets, the current client, the column map of
// the detail table and the applications it started.
class Edition {
public:
    explicit Edition(FRELANCES& f) : f_(f), W(*Outil_Word), g_(f.DBG_RELANCES) {}

    // The run itself; returns when it is done or stops.
    void Lance();
    // Whichever way the run ended: the pointer back to normal, the
    // recordsets released, the lines without client reported, and the
    // letters of the run shown.
    void Termine();

private:
    WordObject& Obj() { return f_.Obj_Word; }
    // Types `Texte` over the bookmark when the document has it.
    void Signet(const QString& Nom, const QString& Texte);
    // The header bookmarks from the client record.
    void Entete();
    // Finds the detail table and maps its columns; false when the model has
    // no detail bookmark in a table.
    bool Table_Detail();
    // Whether the selection stands in the detail table.
    bool Dans_Table(int Story, int Table);
    // The row of a line, then the letter saved.
    void Ligne(int L);
    bool Enregistre();
    QString Valeur_Detail(const QString& Signet, int L);
    void Message_Ouverte();

    FRELANCES& f_;
    GWORD& W;
    grid::Grid* g_;
    dao::RecordsetPtr TTYP, TCLI, TPAYS;
    QString Date_Texte;
    QString Code_Client;
    bool Premiere = false;
    bool Trouve = false;
    int Nb_Col = 0;
    QStringList Colonnes;
    QString Fichier;
    bool Sans_Client = false;
    std::vector<WordObject> Applis;
};

void Edition::Lance()
{
    // The letter's name takes the reference date as the box shows it now.
    Date_Texte = f_.CTX_DATEREL->Text();

    TTYP = Base_Principale->OpenRecordset(QStringLiteral("TTYP"), dao::dbOpenTable);
    TTYP->setIndex(QStringLiteral("PrimaryKey"));
    dao::DBEngine().Idle(dao::dbFreeLocks);
    TCLI = Base_Principale->OpenRecordset(QStringLiteral("TCLI"), dao::dbOpenTable);
    TCLI->setIndex(QStringLiteral("PrimaryKey"));
    dao::DBEngine().Idle(dao::dbFreeLocks);
    TPAYS = Base_Principale->OpenRecordset(QStringLiteral("TPAYS"), dao::dbOpenDynaset);

    QString Modele = Chemin_Modele(Chemin_Donnees, QStringLiteral("RELVEH"));
    if (Modele.isEmpty())
        return;

    Code_Client.clear();
    const int Nb_Lignes = g_->MaxRows();
    for (int L = 1; L <= Nb_Lignes; ++L) {
        if (g_->GetText(C_Editer, L) != QLatin1String("1"))
            continue;
        const QString Code = g_->GetText(C_Client, L);
        // A work without vehicle has no client: its line goes into no
        // letter, and the run says so once at its end.
        if (Code.isEmpty()) {
            Sans_Client = true;
            continue;
        }
        if (Code != Code_Client) {
            Code_Client = Code;
            Premiere = true;
            Trouve = true;
            TCLI->Seek(QStringLiteral("="), rt::Variant(Code_Client));
            if (TCLI->NoMatch()) {
                MsgBox(TRAD(QStringLiteral("ATTENTION : Il n'existe pas de fiche client pour ")) + Code_Client + QChar(13)
                           + TRAD(QStringLiteral("Vous devrez saisir les coordonnées manuellement")),
                       vbOKOnly);
                Trouve = false;
            }
            if (!f_.C_Appel_Word(Obj(), Modele))
                return;
            Applis.push_back(Obj());
            Screen.setMousePointer(vbHourglass);
            W.W_DebutDocument(Obj());
            if (!W.W_AffichageEntete(Obj()))
                W.W_AffichageEntete(Obj(), rt::Variant(true));
            Entete();
            if (W.W_AffichageEntete(Obj()))
                W.W_AffichageEntete(Obj(), rt::Variant(false));
            if (!Table_Detail()) {
                MsgBox(TRAD(QStringLiteral("Votre modèle de relance est incomplet.")) + QChar(13)
                           + TRAD(QStringLiteral("Il ne décrit pas les lignes détail")),
                       vbOKOnly);
                return;
            }
        } else {
            Premiere = false;
        }
        Ligne(L);
        if (!Enregistre())
            return;
    }
}

void Edition::Termine()
{
    Screen.setMousePointer(vbDefault);
    for (dao::RecordsetPtr* Rs : {&TTYP, &TCLI, &TPAYS})
        if (*Rs) {
            Silently([&] { (*Rs)->Close(); });
            Rs->reset();
        }
    if (Sans_Client)
        MsgBox(TRAD(QStringLiteral("Des lignes cochées n'ont pas de code client : elles ne figurent dans aucune lettre.")),
               vbOKOnly);
    // Each letter once, also when a later group of the same client
    // replaced the file of an earlier one.
    QStringList Lettres;
    for (const WordObject& A : Applis)
        Lettres << A->filesToShow();
    Lettres.removeDuplicates();
    word::showFiles(Lettres);
}

void Edition::Signet(const QString& Nom, const QString& Texte)
{
    if (W.W_Existe_Signet(Obj(), Nom))
        W.W_Insertion(Obj(), rt::Variant(Texte));
}

void Edition::Entete()
{
    Signet(QStringLiteral("CODCLI"), Code_Client);
    if (Trouve) {
        Signet(QStringLiteral("RS"), Texte(TCLI, "TCLI_RS"));
        // The address lines close up over the empty ones; the postal line
        // and the country take the next bookmarks that exist.
        int Compteur = 1;
        const auto Adr = [&] { return QStringLiteral("ADR") + QString::number(Compteur); };
        for (const char* Champ : {"TCLI_ADRFACT1", "TCLI_ADRFACT2", "TCLI_ADRFACT3"}) {
            const QString Ligne = Texte(TCLI, Champ);
            if (!Ligne.trimmed().isEmpty()) {
                Signet(Adr(), Ligne);
                ++Compteur;
            }
        }
        if (W.W_Existe_Signet(Obj(), Adr())) {
            W.W_Insertion(Obj(), rt::Variant(Texte(TCLI, "TCLI_CODPFACT") + QStringLiteral("   ") + Texte(TCLI, "TCLI_VILLEFACT")));
            ++Compteur;
        }
        const QString Pays = Texte(TCLI, "TCLI_PAYSFACT");
        if (!Pays.trimmed().isEmpty() && W.W_Existe_Signet(Obj(), Adr())) {
            TPAYS->FindFirst(QStringLiteral("TPAYS_CODE = ") + rt::SqlText(Pays));
            W.W_Insertion(Obj(), rt::Variant(TPAYS->NoMatch() ? Pays : Texte(TPAYS, "TPAYS_LIBELLE")));
        }
        Signet(QStringLiteral("CONTACT"), Texte(TCLI, "TCLI_CONTACT1"));
        Signet(QStringLiteral("TEL"), Texte(TCLI, "TCLI_TEL1"));
        Signet(QStringLiteral("FAX"), Texte(TCLI, "TCLI_FAX1"));
    }
    Signet(QStringLiteral("DATIMPR"), rt::Format(rt::Date(), QStringLiteral("Short Date")));
}

bool Edition::Dans_Table(int Story, int Table)
{
    word::Selection& S = Obj()->Selection();
    return S.Information(word::wdWithInTable).toBool() && S.story() == Story && S.tableIndex() == Table;
}

bool Edition::Table_Detail()
{
    // The detail table is the table of the first detail bookmark found in
    // a table; a bookmark outside it, or beyond its columns, gets no column.
    QString Premier;
    int Story = -1, Table = -1;
    for (const QString& Nom : Signets_Detail) {
        if (!W.W_Existe_Signet(Obj(), Nom))
            continue;
        word::Selection& S = Obj()->Selection();
        if (S.Information(word::wdWithInTable).toBool()) {
            Premier = Nom;
            Story = S.story();
            Table = S.tableIndex();
            break;
        }
    }
    if (Premier.isEmpty())
        return false;
    Nb_Col = Obj()->Selection().Tables(1).Columns().Count();

    Colonnes = QStringList(Nb_Col, QString());
    for (const QString& Nom : Signets_Detail) {
        if (!W.W_Existe_Signet(Obj(), Nom) || !Dans_Table(Story, Table))
            continue;
        const int Position = Obj()->Selection().Columns(1).Index() - 1;
        if (Position >= 0 && Position < Nb_Col)
            Colonnes[Position] = Nom;
    }
    // The row of bookmarks: by its first column's bookmark, or by the first
    // bookmark of the row when that column has none.
    // No column mapped (the bookmarks stand beyond the columns of the
    // table's grid): the model does not describe the lines either.
    auto Ancre = std::find_if(Colonnes.cbegin(), Colonnes.cend(), [](const QString& s) { return !s.isEmpty(); });
    if (Ancre == Colonnes.cend())
        return false;
    W.W_EditionAtteindre(Obj(), *Ancre);
    return true;
}

QString Edition::Valeur_Detail(const QString& Signet, int L)
{
    if (Signet == QLatin1String("IMMAT"))
        return g_->GetText(C_Immat, L);
    if (Signet == QLatin1String("MARQUE"))
        return g_->GetText(C_Marque, L);
    if (Signet == QLatin1String("DATEPREV")) {
        const rt::Variant Visite = rt::CDate(g_->GetText(C_DatVis, L));
        const int32_t Mois = rt::CLng(rt::Variant(rt::Val(g_->GetText(C_Period, L))));
        return rt::Format(rt::DateAdd(QStringLiteral("m"), Mois, Visite), QStringLiteral("dd/mm/yyyy"));
    }
    if (Signet == QLatin1String("DERNVIS"))
        return g_->GetText(C_DatVis, L);
    if (Signet == QLatin1String("PERIOD"))
        return g_->GetText(C_Period, L);
    if (Signet == QLatin1String("TYPTRAV")) {
        TTYP->Seek(QStringLiteral("="), rt::Variant(g_->GetText(C_Travaux, L)));
        return TTYP->NoMatch() ? QString() : Texte(TTYP, "TTYP_LIBELLE");
    }
    return QString();
}

void Edition::Ligne(int L)
{
    // The row after the selection's: the model's own row of bookmarks
    // stays above the filled ones.
    W.W_FinLigneTableau(Obj());
    for (int c = 0; c < Nb_Col; ++c) {
        W.W_CelluleSuiv(Obj());
        W.W_Insertion(Obj(), rt::Variant(Valeur_Detail(Colonnes[c], L)));
    }
}

bool Edition::Enregistre()
{
    if (!Premiere) {
        // A failed save has been told by the wrapper; the letter keeps its
        // lines saved before, and the run stops.
        W.W_FichierEnregistrer(Obj(), Fichier);
        return Obj()->ActiveDocument().Saved();
    }
    Fichier = Chemin_Donnees + Nom_Fichier(Code_Client) + rt::Format(rt::CDate(Date_Texte), QStringLiteral("yymmdd"))
        + QStringLiteral(".RVE");
    // The save replaces the letter of an earlier run (or of an earlier group
    // of the same client), unless the word processor holds it open; a
    // failed save leaves it as it was.
    if (QFileInfo::exists(Fichier) && word::heldOpen(Fichier)) {
        Message_Ouverte();
        return false;
    }
    W.W_FichierEnregistrerSous(Obj(), Fichier);
    if (W.Erreur_Enregistrement.Number != 0) {
        Screen.setMousePointer(vbDefault);
        MsgBox(TRAD(QStringLiteral("La lettre <")) + Fichier + TRAD(QStringLiteral("> n'a pas été enregistrée."))
                   + QChar(13) + W.Erreur_Enregistrement.Description,
               vbOKOnly);
        return false;
    }
    return true;
}

void Edition::Message_Ouverte()
{
    Screen.setMousePointer(vbDefault);
    MsgBox(TRAD(QStringLiteral("La lettre <")) + Fichier
               + TRAD(QStringLiteral("> ne peut pas être enregistrée : elle est peut-être ouverte dans le traitement de texte. "
                                     "Fermez-la puis relancez l'édition.")),
           vbOKOnly);
}

} // namespace

void FRELANCES::Cmd_Editer_Click()
{
    // The letters are named after the reference date: without a date, no run.
    if (!rt::IsDate(rt::Variant(CTX_DATEREL->Text()))) {
        MsgBox(TRAD(QStringLiteral("Date erronnée")), vbOKOnly);
        return;
    }
    std::optional<Edition> Run;
    ErrorHandler::named(QStringLiteral("Cmd_Editer_Click")).resetsPointer()([&] {
        if (!Outil_Word)
            rt::Raise(rt::ErrObjectNotSet);
        Run.emplace(*this);
        Run->Lance();
    });
    if (Run)
        Run->Termine();
}

bool FRELANCES::C_Appel_Word(WordObject& W, QString& Modele)
{
    bool Resultat = false;
    ErrorHandler(QStringLiteral("Procédure APPLI/appel_word : {text} ({number})"))([&] {
        // "*.dot" also finds ".dotx" and ".dotm" models, which the new
        // document then takes in that order.
        if (rt::Dir(Modele + QStringLiteral(".dot")).isEmpty()) {
            MsgBox(TRAD(QStringLiteral("Le fichier modèle <")) + Modele + TRAD(QStringLiteral(".dot> est introuvable.")), vbOKOnly);
            return;
        }
        GWORD& O = *Outil_Word;
        O.W_CreationObjet(W);
        O.W_FenAppAfficher(W);
        O.W_FenAppRestauration(W);
        O.W_FenAppDeplacement(W, Tache, rt::Variant(0), rt::Variant(0));
        O.W_FenAppDimension(W, Tache, rt::Variant(600), rt::Variant(450));
        if (!O.W_FichierNouveau(W, rt::Variant(Modele)))
            return;
        O.W_AffichagePage(W);
        if (!O.W_FenDocAgrandissement(W, rt::Variant(1)))
            return;
        if (O.W_AffichageRegle(W))
            O.W_AffichageRegle(W, rt::Variant(false));
        if (!W)
            rt::Raise(rt::ErrObjectNotSet);
        W->Activate();
        Resultat = true;
    });
    return Resultat;
}
