#include "vehicles/F_RPT.h"

#include "frame/DECLARE.h"
#include "frame/TRAD.h"

#include "platform/report/formula.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

using namespace forms;

namespace {

const FormDef Design = {
    "F_RPT",
    "",
    0, 0, 12000, 9000,
    {{"BorderStyle", vbFixedSingle}, {"ControlBox", false}, {"MinButton", false}, {"MaxButton", false},
     {"WindowState", vbMaximized}},
    {
        // kind           name         idx container caption left top width  height tab
        {"ReportViewer",  "Visu_Etat", -1, "",       "",     0,   0,  11880, 8580,  0},
    }};

} // namespace

F_RPT::F_RPT() : Form(Design)
{
    Visu_Etat.on(&report::ViewerControl::CloseButtonClicked, [this] { Visu_Etat_CloseButtonClicked(); });
}

void F_RPT::Form_Activate()
{
    Screen.setMousePointer(vbDefault);
    if (Rpt_Fichier.isEmpty()) {
        Unload();
        return;
    }
    if (MsgBox(TRAD(QStringLiteral("Confirmation")), vbYesNo) == vbNo) {
        Unload();
        return;
    }
    try {
        Prepare_Etat();
        switch (Rpt_ModeImpression) {
        case 0:
            Screen.setMousePointer(vbHourglass);
            Visu_Etat->ViewReport();
            Screen.setMousePointer(vbDefault);
            break;
        case 1:
            Imprime_Defaut();
            Unload();
            break;
        case 2:
            Etat_Courant->PrinterSetup(window());
            Etat_Courant->PrintOut(true, window());
            Unload();
            break;
        default:
            break;
        }
    } catch (...) {
        Screen.setMousePointer(vbDefault);
        Unload();
        throw;
    }
}

void F_RPT::Prepare_Etat()
{
    // 4. The viewer fills the window, the page width in view.
    Ajuste_Visu();
    Visu_Etat->Zoom(1);

    // 5. The report, from the program's folder.
    if (!Moteur_Etat)
        Moteur_Etat = std::make_unique<report::Application>();
    Etat_Courant = Moteur_Etat->OpenReport(App.Path() + QStringLiteral("\\") + Rpt_Fichier);
    Visu_Etat->setReportSource(Etat_Courant);

    // 6. Text objects through the translation hook; an empty font name
    // keeps the report's font.
    for (report::Section& s : Etat_Courant->Sections()) {
        for (report::ReportObject& o : s.ReportObjects()) {
            if (o.Kind() != report::KindText)
                continue;
            auto& t = static_cast<report::TextObject&>(o);
            t.Font().setName(Trad_Police);
            t.Font().setCharset(0);
            t.SetText(TRAD(t.Text(), false));
        }
    }

    // 7. Table locations, for the tables the report has.
    auto& tables = Etat_Courant->Database().Tables();
    for (int i = 1; i <= 6; ++i) {
        if (!Rpt_Base[size_t(i)].isEmpty() && tables.Count() >= i)
            tables.Item(i).setLocation(Rpt_Base[size_t(i)]);
    }

    // 8. Formula texts, to the first formula field of the same name.
    for (int i = 1; i <= 60; ++i) {
        if (Rpt_FormuleTexte[size_t(i)].isEmpty())
            continue;
        for (report::FormulaFieldDefinition& f : Etat_Courant->FormulaFields()) {
            if (f.Name() == Rpt_FormuleNom[size_t(i)]) {
                f.setText(Rpt_FormuleTexte[size_t(i)]);
                break;
            }
        }
    }

    // 9. The record selection.
    if (!Rpt_Selection.isEmpty())
        Etat_Courant->setRecordSelectionFormula(Rpt_Selection);

    // Without a printer, the print dialogs (mode 2, the viewer's button)
    // offer a PDF file under the name mode 1 would give it.
    if (!Imprimante_Installee())
        Etat_Courant->printer().setOutputFileName(Fichier_Pdf());
}

bool F_RPT::Imprimante_Installee()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return !printer.isNull() && !printer.printerName().isEmpty();
}

QString F_RPT::Fichier_Pdf() const
{
    // The report's name and the record selected: "IMPVEH AB-123-CD.pdf".
    QString name = QFileInfo(QString(Rpt_Fichier).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    if (const auto key = report::formula::selectedValue(Etat_Courant->RecordSelectionFormula())) {
        const QString part = rt::FileNameText(key->text());
        if (!part.isEmpty())
            name += QLatin1Char(' ') + part;
    }
    return QDir::current().absoluteFilePath(name + QStringLiteral(".pdf"));
}

void F_RPT::Imprime_Defaut()
{
    Screen.setMousePointer(vbHourglass);
    if (Imprimante_Installee()) {
        Etat_Courant->PrintOut(false, window());
        Screen.setMousePointer(vbDefault);
        return;
    }
    const QString pdf = Fichier_Pdf();
    Etat_Courant->ExportToPdf(pdf);
    Screen.setMousePointer(vbDefault);
    MsgBox(TRAD(QStringLiteral("Aucune imprimante n'est installée : la fiche a été enregistrée dans le fichier ")) + QDir::toNativeSeparators(pdf),
           vbInformation);
}

void F_RPT::Visu_Etat_CloseButtonClicked() { Unload(); }

void F_RPT::Ajuste_Visu() { Visu_Etat->Move(0, 0, ScaleWidth(), ScaleHeight()); }

// The window may reach its maximised size after its activation (the window
// system maximises it when it shows): the viewer follows every size change.
void F_RPT::Form_Resize()
{
    if (WindowState() != vbMinimized)
        Ajuste_Visu();
}

void F_RPT::Form_Unload(int& Cancel)
{
    Q_UNUSED(Cancel);
    Rpt_Fichier.clear();
    for (int i = 1; i <= 6; ++i)
        Rpt_Base[size_t(i)].clear();
    for (int i = 1; i <= 60; ++i)
        Rpt_FormuleTexte[size_t(i)].clear();
    Rpt_Selection.clear();
    Etat_Courant.reset();
}
