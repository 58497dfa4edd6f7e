/*
 * Shows the release notes of one module in a read-only text box. Form_Load chooses the module
 * number from the command line, or NumAppli without one. It then locates the notes database and
 * gives two hidden data controls their statements; Module_Lu records that it got that far.
 * Form_Activate, only when Module_Lu is set, looks the module up for the caption and appends the
 * notes text built by Texte_Evolutions. Form_Resize keeps the text box filling the window.
 */
#include "frame/F_EVOLUTION.h"

#include "frame/CHEMINS.h"
#include "frame/DECLARE.h"
#include "frame/TRAD.h"

#include "platform/dao/dao.h"
#include "platform/forms/errors.h"
#include "platform/runtime/strings.h"

#include <algorithm>

using namespace forms;

namespace {

// Light yellow (&HC0FFFF).
constexpr int32_t Fond_Evolutions = 0xC0FFFF;

const FormDef Design = {
    QStringLiteral("F_EVOLUTION"),
    QStringLiteral("Evolutions"),
    0, 0, 9600, 7200,
    {{QStringLiteral("BorderStyle"), vbSizable}},
    {
        //  kind                     name                           idx container  caption    left top width height tab settings
        {QStringLiteral("TextBox"), QStringLiteral("CTX_EVOLUTION"), -1, QString(), QString(), 0, 0, 9500, 6800, 0,
         {{QStringLiteral("MultiLine"), true},
          {QStringLiteral("ScrollBars"), 2},
          {QStringLiteral("Locked"), true},
          {QStringLiteral("BackColor"), Fond_Evolutions}}},
        {QStringLiteral("Data"), QStringLiteral("DBD_evolution"), -1, QString(), QString(), 120, 6840, 2400, 300, -1,
         {{QStringLiteral("Connect"), QStringLiteral("Access 2000;")}, {QStringLiteral("Visible"), false}}},
        {QStringLiteral("Data"), QStringLiteral("DBD_Modules"), -1, QString(), QString(), 2640, 6840, 2400, 300, -1,
         {{QStringLiteral("Connect"), QStringLiteral("Access 2000;")}, {QStringLiteral("Visible"), false}}},
    }};

const QString CRLF = QStringLiteral("\r\n");

} // namespace

F_EVOLUTION::F_EVOLUTION() : Form(Design)
{
    bound::registerDataKind();
}

QString Chemin_Evolutions()
{
    return Chemin_Kestramo(QStringLiteral("c:\\kestramo\\EvolutionV95.MDB"));
}

// Accepts at most five digits, up to 32767, once every '/' is removed and the ends are trimmed.
// Examples: "/12" gives 12, while "1 2", "-3" and "40000" give no number.
std::optional<int16_t> Numero_Module_Commande(const QString& commande)
{
    QString s = commande;
    s.remove(QLatin1Char('/'));
    s = s.trimmed();
    if (s.isEmpty() || s.size() > 5)
        return std::nullopt;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int n = s.toInt();
    if (n > 32767)
        return std::nullopt;
    return int16_t(n);
}

// Reads the recordset to its end, leaving it at Eof. A header of dashes, revision and date opens
// each run of rows with the same revision, and each detail is trimmed and followed by a blank
// line. Example: revisions 3, 3, 2 give two headers, the first over two details. An empty
// recordset gives an empty text.
QString Texte_Evolutions(dao::Recordset& rs)
{
    const QString Tirets(72, QLatin1Char('-'));
    QString Texte;
    int16_t Revision_Precedente = -1;
    while (!rs.Eof()) {
        const rt::Variant Revision = rs.Fields(QStringLiteral("Revision")).Value();
        // A revision without number opens no header of its own.
        if (!Revision.isNull() && Revision.toDouble() != Revision_Precedente) {
            Texte += Tirets;
            Texte += CRLF + QStringLiteral("Révision ") + Revision.text() + QLatin1Char('\t') + QLatin1Char('(')
                + rt::Format(rs.Fields(QStringLiteral("Date")).Value(), QStringLiteral("dd/mm/yyyy")) + QLatin1Char(')') + CRLF;
            Texte += Tirets + CRLF;
            Revision_Precedente = Revision.toInt();
        }
        Texte += rt::Trim(rs.Fields(QStringLiteral("Detail")).Value().text()) + CRLF + CRLF;
        rs.MoveNext();
    }
    return Texte;
}

void Afficher_Evolutions()
{
    instance<F_EVOLUTION>().Show(vbModal);
}

void F_EVOLUTION::Form_Load()
{
    // Each statement on its own: an error is shown with the step and the
    // loading goes on with the next statement.
    ErrorHandler Load(QStringLiteral("Load: ({step}) {text}"));

    // Cleared first, so that any early return below leaves Form_Activate with nothing to do.
    Module_Lu = false;
    const QString Commande = Command();
    if (!Commande.isEmpty()) {
        // Only a whole number enters the statements.
        const std::optional<int16_t> n = Numero_Module_Commande(Commande);
        if (!n) {
            MsgBox(TRAD(QStringLiteral("Le numéro de module donné sur la ligne de commande (« %1 ») n'est pas un nombre entier : "
                                       "les notes de version ne peuvent pas être affichées.")
                            .arg(Commande)),
                   vbOKOnly + vbExclamation);
            return;
        }
        vNumAppli = *n;
    } else {
        vNumAppli = NumAppli;
    }

    // Etape names the step shown in the {step} part of an error message from the wrapped
    // statements.
    Load.Etape = 10;
    const QString Base = Trouver_Fichier(Chemin_Evolutions());
    if (Base.isEmpty()) {
        MsgBox(TRAD(QStringLiteral("La base des notes de version est introuvable :")) + QLatin1Char('\n') + Chemin_Evolutions(),
               vbOKOnly + vbExclamation);
        return;
    }
    // Both data controls read the same database file found above.
    Load([&] { DBD_evolution->setDatabaseName(Base); });
    Load([&] { DBD_Modules->setDatabaseName(Base); });

    Load.Etape = 20;
    Load([&] {
        DBD_evolution->setRecordSource(
            QStringLiteral("SELECT TEVOLUTION.NUMAPPLI, TEVOLUTION.REVISION, TEVOLUTION.DATE, TEVOLUTION.DETAIL From TEVOLUTION ")
            + QStringLiteral("WHERE TEVOLUTION.NUMAPPLI = ") + QString::number(vNumAppli) + QLatin1Char(' ')
            + QStringLiteral("ORDER BY TEVOLUTION.NUMAPPLI, TEVOLUTION.REVISION DESC;"));
    });

    Load.Etape = 30;
    Load([&] {
        DBD_Modules->setRecordSource(QStringLiteral("SELECT * ") + QStringLiteral("From TNUMAPPLI ") + QStringLiteral("ORDER BY NUMAPPLI;"));
    });
    // Set even when a wrapped statement failed, since the handler goes on after it. Form_Activate
    // then tests each recordset for null itself.
    Module_Lu = true;
}

void F_EVOLUTION::Form_Activate()
{
    if (!Module_Lu)
        return;
    // The data controls open their results once the window is loaded; one
    // that could not open has told the user already.
    if (dao::RecordsetPtr Modules = DBD_Modules->Recordset()) {
        Modules->FindFirst(QStringLiteral("NUMAPPLI = ") + QString::number(vNumAppli));
        // An unknown module number still gets a caption, naming the number.
        if (Modules->NoMatch())
            setCaption(QStringLiteral("Evolutions (module %1 inconnu)").arg(vNumAppli));
        else
            setCaption(QStringLiteral("Evolutions ") + Modules->Fields(QStringLiteral("MODULE")).Value().text());
    }
    if (dao::RecordsetPtr Notes = DBD_evolution->Recordset()) {
        const QString Texte = Texte_Evolutions(*Notes);
        // An empty note text leaves the text box as it is.
        if (!Texte.isEmpty())
            CTX_EVOLUTION->setText(CTX_EVOLUTION->Text() + Texte);
    }
}

void F_EVOLUTION::Form_Resize()
{
    if (WindowState() == vbMinimized)
        return;
    // Skipped when minimized. The width is 100 less than the form's, never below zero.
    CTX_EVOLUTION->Move(0, 0, std::max(0, Width() - 100), Height());
}
