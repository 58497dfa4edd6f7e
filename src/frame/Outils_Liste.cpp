#include "frame/Outils_Liste.h"

#include "frame/APPLI.h"
#include "frame/DECLARE.h"
#include "frame/FCHERCHE.h"
#include "frame/FCLASSE.h"
#include "frame/FSELECT.h"
#include "frame/TRAD.h"

#include "platform/bound/data.h"
#include "platform/forms/forms.h"
#include "platform/grid/grid.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QVariant>
#include <QWidget>

using namespace forms;

grid::Grid* Grille_Liste = nullptr;
bound::Data* Data_Liste = nullptr;
int32_t Col_Liste = 0;
QString Champ_Liste;
QString Titre_Colonne;
int16_t Type_Colonne = 0;
QString Sql_Base;
QString Sql_Where;
QString Sql_OrderBy;

int32_t Pos_Rech_X = 0;
int32_t Pos_Rech_Y = 0;

namespace {

// Each list keeps its initial WHERE part on its grid's widget, so that it
// lasts as long as the loaded form: either the form's Tag (the list that
// fixed it) or a condition of its own (the other lists of the form).
const char* const ProprieteWhere = "tolvark_where_initial";
const char* const ProprieteTag = "tolvark_where_tag_forme";

QWidget* support(grid::Grid* g)
{
    return g ? g->widget() : nullptr;
}

bool utiliseTagForme(grid::Grid* g)
{
    QWidget* w = support(g);
    return w && w->property(ProprieteTag).toBool();
}

bool aWhereInitial(grid::Grid* g)
{
    QWidget* w = support(g);
    return w && (w->property(ProprieteTag).toBool() || w->property(ProprieteWhere).isValid());
}

void retientTagForme(grid::Grid* g)
{
    if (QWidget* w = support(g)) {
        w->setProperty(ProprieteTag, true);
        w->setProperty(ProprieteWhere, QVariant());
    }
}

void retientWhere(grid::Grid* g, const QString& cond)
{
    if (QWidget* w = support(g)) {
        w->setProperty(ProprieteTag, false);
        w->setProperty(ProprieteWhere, cond);
    }
}

// Whether another list of the form already holds the form's Tag.
bool tagDejaPris(Form* f, grid::Grid* g)
{
    if (!f || !f->isLoaded())
        return false;
    for (Control* c : f->Controls()) {
        auto* autre = dynamic_cast<grid::Grid*>(c);
        if (autre && autre != g && utiliseTagForme(autre))
            return true;
    }
    return false;
}

QString sansCondition(const QString& cond)
{
    return rt::Trim(cond).isEmpty() ? QStringLiteral("***") : cond;
}

// Fixes the initial WHERE part of the list at its first action (the current
// WHERE part in Sql_Where).
void fixeWhereInitial(grid::Grid* Grille)
{
    Form* f = Grille->Parent();
    bool tagEcrit = false;
    if (f && rt::Trim(f->Tag()).isEmpty()) {
        f->setTag(sansCondition(Sql_Where));
        tagEcrit = true;
    }
    if (aWhereInitial(Grille))
        return;
    if (f && (tagEcrit || !tagDejaPris(f, Grille)))
        retientTagForme(Grille);
    else
        retientWhere(Grille, sansCondition(Sql_Where));
}

// Puts the context's control references back to nothing when a dialog has
// closed, also when it failed.
struct FinDialogue {
    ~FinDialogue()
    {
        Data_Liste = nullptr;
        Grille_Liste = nullptr;
    }
};

QString repertoireCourant()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

} // namespace

QString Where_Initial_Liste(grid::Grid* Grille)
{
    if (!Grille)
        return QString();
    if (utiliseTagForme(Grille)) {
        Form* f = Grille->Parent();
        return f ? f->Tag() : QString();
    }
    if (QWidget* w = support(Grille)) {
        const QVariant v = w->property(ProprieteWhere);
        if (v.isValid())
            return v.toString();
    }
    // Not fixed yet: the form's Tag, as for a form with one list.
    Form* f = Grille->Parent();
    return f ? f->Tag() : QString();
}

void Fixe_Where_Initial_Liste(grid::Grid* Grille, const QString& Cond)
{
    if (!Grille)
        rt::Raise(rt::ErrObjectNotSet);
    retientWhere(Grille, sansCondition(rt::Trim(Cond)));
}

bool Outils_Liste(int Index, grid::Grid* Grille, bound::Data* Data)
{
    if (!Grille)
        rt::Raise(rt::ErrObjectNotSet);
    bool Resultat = true;

    if (Index == 4) {
        // Excel export. The current record is remembered and made current
        // again; an empty list has none, and goes on without it.
        QByteArray Signet;
        bool Avec_Signet = false;
        dao::RecordsetPtr Rs = Data ? Data->Recordset() : nullptr;
        if (Rs && !Rs->Eof() && !Rs->Bof()) {
            Signet = Rs->Bookmark();
            Avec_Signet = true;
        }
        if (MsgBox(TRAD("Confirmez-vous la création du fichier Excel ?"), vbYesNo) == vbYes) {
            const QString Nom = Grille->ToolTipText() + QStringLiteral(".XLS");
            bool Ecrit = false;
            {
                // The pointer and the grid's protection come back, also when
                // the export fails.
                struct Remise {
                    grid::Grid* Grille;
                    bool Protection;
                    ~Remise()
                    {
                        Screen.setMousePointer(vbDefault);
                        Grille->setProtect(Protection);
                    }
                } remise{Grille, Grille->Protect()};
                Grille->setProtect(false);
                Grille->setPrintColHeaders(true);
                Screen.setMousePointer(vbHourglass);
                Ecrit = Grille->ExportToExcel(Nom, QStringLiteral("Feuille1"), QString());
            }
            if (Ecrit)
                MsgBox(TRAD("Votre fichier Excel a été créé dans ") + repertoireCourant() + QStringLiteral("   sous le nom :  ") + Nom,
                       vbOKOnly);
            else
                MsgBox(TRAD("Le fichier Excel n'a pas pu être créé dans ") + repertoireCourant() +
                           QStringLiteral("   sous le nom :  ") + Nom,
                       vbOKOnly + vbExclamation);
        } else {
            Resultat = false;
        }
        if (Avec_Signet)
            Rs->setBookmark(Signet);
        return Resultat;
    }

    if (!Data)
        rt::Raise(rt::ErrObjectNotSet);
    Decoupe_SQL(Data->RecordSource(), Sql_Base, Sql_Where, Sql_OrderBy);
    fixeWhereInitial(Grille);

    if (Index == 3) {
        Grille->setPrintBorder(true);
        Grille->setPrintColHeaders(true);
        Grille->setPrintRowHeaders(false);
        Grille->setPrintOrientation(grid::PrintOrientationLandscape);
        Grille->setPrintGrid(true);
        Grille->setPrintColor(false);
        Grille->setPrintShadows(false);
        Grille->setPrintType(0);
        // The grid tells the user itself when it could not print, and where
        // the pages went when no printer is installed (a PDF file).
        Grille->PrintSheet(1);
        return Resultat;
    }

    Col_Liste = Grille->ActiveCol();
    Grille->setCol(Col_Liste);
    Champ_Liste = Grille->DataField();
    if (Champ_Liste.isEmpty()) {
        Beep();
        MsgBox(TRAD("Opération impossible sur cette colonne."), vbOKOnly);
        return Resultat;
    }

    // The column's cell type; a locked column is unlocked for the read.
    Grille->setRow(-1);
    if (Grille->Lock()) {
        Grille->setLock(false);
        Type_Colonne = int16_t(Grille->CellType());
        Grille->setLock(true);
    } else {
        Type_Colonne = int16_t(Grille->CellType());
    }
    Grille->setRow(0);
    Titre_Colonne = Grille->Text();

    Data_Liste = Data;
    Grille_Liste = Grille;
    {
        FinDialogue fin;
        switch (Index) {
        case 0:
            instance<FSELECT>().Show(vbModal);
            break;
        case 1:
            instance<FCHERCHE>().Show(vbModal);
            break;
        case 2:
            instance<FCLASSE>().Show(vbModal);
            break;
        default:
            break;
        }
    }
    return Resultat;
}

void Marque_Colonne(grid::Grid* Grille)
{
    if (!Grille)
        rt::Raise(rt::ErrObjectNotSet);
    const int Colonne = Grille->ActiveCol();
    if (Colonne <= 0)
        return;
    const int Nombre = Grille->MaxCols();
    for (int i = 1; i <= Nombre; ++i) {
        Grille->setCol(i);
        Grille->setRow(0);
        if (Grille->FontItalic()) {
            Grille->setFontItalic(false);
            break;
        }
    }
    Grille->setCol(Colonne);
    Grille->setRow(0);
    Grille->setFontItalic(true);
}

void Clic_Droit_Grille(forms::Form& Frm, grid::Grid* Grille, bound::Data* Data, int ClickType, int Col, int Row,
                       int MouseX, int MouseY)
{
    Q_UNUSED(ClickType);
    if (!Grille)
        rt::Raise(rt::ErrObjectNotSet);
    if (Row < 0 || Col < 1) {
        Pos_Rech_X = 0;
        Pos_Rech_Y = 0;
        return;
    }

    // The click, from the grid's top left corner, as a screen position in
    // twips: where the search dialog opens.
    QPoint Ecran(MouseX, MouseY);
    if (QWidget* w = Grille->widget())
        Ecran = w->mapToGlobal(QPoint(twipsToPixels(MouseX), twipsToPixels(MouseY))) * TwipsPerPixel;
    Pos_Rech_X = Ecran.x() != 0 ? Ecran.x() : 1;
    Pos_Rech_Y = Ecran.y() != 0 ? Ecran.y() : 1;
    Q_UNUSED(Frm);

    // Whatever happens next, a later search from the toolbar takes its usual
    // place.
    struct Remise {
        ~Remise()
        {
            Pos_Rech_X = 0;
            Pos_Rech_Y = 0;
        }
    } remise;

    Grille->setCol(Col);
    Grille->setRow(Row);
    Grille->setAction(grid::ActionActiveCell);
    Marque_Colonne(Grille);
    DoEvents();
    Outils_Liste(Row == 0 ? 0 : 1, Grille, Data);
}

QString Sql_Base_Where()
{
    QString Sql = Sql_Base;
    if (!Sql_Where.isEmpty())
        Sql += QStringLiteral(" Where ") + rt::Trim(Sql_Where) + QStringLiteral(" ");
    return Sql;
}

void Action_Dialogue(const QString& Nom, const std::function<void()>& Action)
{
    Screen.setMousePointer(vbHourglass);
    ErrorHandler(Nom + QStringLiteral(" (ERR. {number}): {text}"))(Action);
    Screen.setMousePointer(vbDefault);
}

void Centre_Dialogue(forms::Form& Frm)
{
    Form* Principale = Forms.Count() > 0 ? Forms[0] : nullptr;
    if (Principale && Principale != &Frm)
        Frm.setLeft((Principale->Width() - Frm.Width()) / 2 + Principale->Left());
    Frm.setTop((Zone_Hauteur - Frm.Height()) / 2 + Zone_Top);
}

QString Image_Outil_Liste(int Index)
{
    static const char* const Images[] = {"selection", "recherche", "tri", "impression", "export"};
    if (Index < 0 || Index > 4)
        return QString();
    return QStringLiteral(":/listes/liste_%1.png").arg(QLatin1String(Images[Index]));
}

void Colonnes_Liste(grid::Grid* Grille, const std::vector<Colonne_Liste>& Colonnes)
{
    Grille->setMaxCols(int(Colonnes.size()));
    int c = 0;
    for (const Colonne_Liste& col : Colonnes) {
        ++c;
        Grille->setCol(c);
        Grille->setDataField(col.champ);
        Grille->SetText(c, 0, col.entete);
        Grille->setColWidth(col.largeur);
        Grille->setRow(-1);
        Grille->setCellType(col.type);
    }
}
