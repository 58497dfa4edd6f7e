// The print buttons of the vehicle window: the report parameter block they
// fill, the report window they open, the sheet printed without a printer,
// and their errors.
#include "vehicles_fixture.h"

#include "frame/DECLARE.h"
#include "vehicles/F_RPT.h"
#include "support/external_readers.h"

#include <QPrinterInfo>

using namespace vehtest;
using namespace forms;

namespace {

class Impression : public FenetreVehicules {
protected:
    void SetUp() override
    {
        FenetreVehicules::SetUp();
        // The print buttons look for the report in the program's folder, so it is pointed at the
        // folder that holds the built IMPVEH.RPT; the last test points it elsewhere to make the
        // report missing.
        forms::setAppPath(QFileInfo(QStringLiteral(IMPVEH_RPT)).absolutePath());
    }

    // The block as the report window finds it, read when it asks for
    // "Confirmation" (answered No: nothing is printed).
    struct Bloc {
        // Copies of the report globals, taken while the "Confirmation" box is up, because
        // answering No empties them straight after.
        QString fichier, base, selection;
        // Indexed like the formula globals; the tests read slots 1 to 60.
        std::array<QString, 61> noms, textes;
        // Stays -1 if "Confirmation" is never asked, so a print that stops earlier shows up as a
        // wrong mode.
        int mode = -1;
    };
    Bloc imprime(FFICVEH& f, int Index)
    {
        Bloc b;
        ft::answerNext([&](const ft::MessageBoxRecord& r) {
            EXPECT_EQ(r.prompt, QStringLiteral("Confirmation"));
            // The snapshot has to be taken inside the answer: once this returns No, the file,
            // base, selection and formula texts are cleared.
            b = {Rpt_Fichier, Rpt_Base[1], Rpt_Selection, Rpt_FormuleNom, Rpt_FormuleTexte, Rpt_ModeImpression};
            return int(vbNo);
        });
        ft::click(f.Cmd_Imprimer(Index));
        return b;
    }
};

TEST_F(Impression, TheButtonsFillTheBlockForTheVehicleOnDisplay)
{
    // Field 4 has no label in the parameters (its caption is "4 - "), field
    // 5 no value, field 16 a value but never a caption.
    auto db = base();
    // TVEH_USER4 is set, but field 4 has no label in the parameters, so it still prints with the
    // bare caption "4 - ". SqlText quotes the registration, doubling its apostrophe.
    db->Execute(QStringLiteral("UPDATE TVEH SET TVEH_USER3 = 'Blanc d''Espagne', TVEH_USER4 = 'Attelage', TVEH_USER5 = NULL, TVEH_USER16 = 'x' WHERE TVEH_IMMAT = ")
                + rt::SqlText(demo::sample::QuoteImmat));
    db->Close();
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    // Slots of skipped fields are left as they are.
    Rpt_FormuleNom[6] = QStringLiteral("{@AVANT}");
    // User field n fills slots 2n-4 (label) and 2n-3 (value): field 3 gives 2 and 3, field 4 gives
    // 4 and 5. Field 5 has no value, so slots 6 and 7 keep what was there before.
    Rpt_FormuleTexte[6] = QStringLiteral("'avant'");

    const Bloc b = imprime(f, 2);
    EXPECT_EQ(b.fichier, QStringLiteral("IMPVEH.RPT"));
    EXPECT_EQ(b.base, mainFile());
    EXPECT_EQ(b.selection, QStringLiteral("{TVEH.TVEH_IMMAT} = 'L''ÉCLAIR 1'"));
    EXPECT_EQ(b.mode, 2);
    EXPECT_EQ(b.noms[2], QStringLiteral("{@LIBUSER3}"));
    EXPECT_EQ(b.textes[2], QStringLiteral("'3 - Couleur'"));
    EXPECT_EQ(b.noms[3], QStringLiteral("{@VALUSER3}"));
    EXPECT_EQ(b.textes[3], QStringLiteral("'Blanc d''Espagne'"));
    EXPECT_EQ(b.noms[4], QStringLiteral("{@LIBUSER4}"));
    EXPECT_EQ(b.textes[4], QStringLiteral("'4 - '"));
    EXPECT_EQ(b.textes[5], QStringLiteral("'Attelage'"));
    EXPECT_EQ(b.noms[6], QStringLiteral("{@AVANT}"));
    EXPECT_EQ(b.textes[6], QStringLiteral("'avant'"));
    EXPECT_TRUE(b.textes[7].isEmpty());
    // Field 16 would use slots 28 and 29; it has a value but no caption, so both stay empty.
    for (int slot : {1, 28, 29, 41, 42, 60})
        EXPECT_TRUE(b.textes[size_t(slot)].isEmpty()) << slot;

    // "Confirmation" answered No: the block is emptied, names and mode stay.
    EXPECT_FALSE(forms::instance<F_RPT>().isLoaded());
    EXPECT_TRUE(Rpt_Fichier.isEmpty());
    EXPECT_TRUE(Rpt_Selection.isEmpty());
    EXPECT_TRUE(Rpt_Base[1].isEmpty());
    EXPECT_TRUE(Rpt_FormuleTexte[2].isEmpty());
    EXPECT_EQ(Rpt_FormuleNom[2], QStringLiteral("{@LIBUSER3}"));
    EXPECT_EQ(Rpt_ModeImpression, 2);
    // The one box is the "Confirmation" itself.
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(Impression, APendingEntryIsToldAndNothingOpens)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    // Typing in a box leaves an entry pending, so printing is refused before the report block is
    // touched.
    ft::type(f.CTX_MARQUE, QStringLiteral("Dacia"));
    ft::answerNext(vbOK);
    ft::click(f.Cmd_Imprimer(0));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, QStringLiteral("Enregistrez ou annulez d'abord votre saisie"));
    EXPECT_EQ(boxes()[0].buttons, vbOKOnly);
    EXPECT_TRUE(Rpt_Fichier.isEmpty());
    EXPECT_FALSE(forms::instance<F_RPT>().isLoaded());
}

TEST_F(Impression, WithoutAPrinterTheSheetIsSavedAsAPdfFile)
{
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "this test needs a workstation without a printer";
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    // Yes to "Confirmation", then OK to the message saying where the PDF went.
    ft::answerNext(vbYes);
    ft::answerNext(vbOK);
    ft::click(f.Cmd_Imprimer(1));
    // The PDF is named after the report and the registration, with its apostrophe turned into an
    // underscore.
    const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("IMPVEH L_ÉCLAIR 1.pdf"));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].prompt, QStringLiteral("Aucune imprimante n'est installée : la fiche a été enregistrée dans le fichier ") + pdf);
    QString text = testsupport::pdfText(pdf);
    ASSERT_FALSE(text.isNull()) << "pdftotext is missing";
    // pdftotext can give "fi" as one ligature character, which would stop "Puissance fiscale" from
    // matching.
    text.replace(QChar(0xFB01), QStringLiteral("fi"));
    for (const QString& s : {demo::sample::QuoteImmat, f.CTX_MARQUE->Text(), f.CTX_RSCLI->Text(), QStringLiteral("3 - Couleur"),
                             f.CTX_USER(3)->Text(), QStringLiteral("8 - Puissance fiscale")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
}

TEST_F(Impression, AReportThatCannotBeOpenedIsToldByThePrintProcedure)
{
    FFICVEH& f = detail(demo::sample::QuoteImmat);
    // Nothing is copied to root(), so opening the report fails and the print procedure reports
    // error 53.
    forms::setAppPath(root()); // no report there
    ft::answerNext(vbYes);
    ft::answerNext(vbOK);
    ft::click(f.Cmd_Imprimer(0));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(boxes()[1].prompt.startsWith(QStringLiteral("CMD_Imprimer, Erreur 53 : Le fichier d'état « "))) << boxes()[1].prompt.toStdString();
    EXPECT_TRUE(boxes()[1].prompt.contains(QStringLiteral("IMPVEH.RPT")));
    EXPECT_EQ(boxes()[1].buttons, vbOKOnly);
    EXPECT_FALSE(forms::instance<F_RPT>().isLoaded());
    // The block is emptied after the failure as well, just as after No.
    EXPECT_TRUE(Rpt_Fichier.isEmpty());
}

} // namespace
