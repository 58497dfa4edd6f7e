// Form services: unsaved-changes test, binding of data controls, text
// selection, freeing of bound lists, the Enter convention and the
// translation hook.
#include "frame/APPLI.h"
#include "frame/SAISIE.h"
#include "frame/TRAD.h"

#include "platform/bound/data.h"
#include "platform/forms/forms.h"
#include "platform/grid/grid.h"
#include "support/application.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace forms;

// Makes the grid and data control kinds known before the application fixture starts; the tests
// below add "Grid" and "Data" controls by kind name.
void registerKinds()
{
    grid::registerGridKind();
    bound::registerDataKind();
}

// Two controls carry a DataField property (CTX_IMMAT and CHK_LIE) and two have none (CTX_LIBRE and
// BXC_LIBRE); the unsaved-changes test relies on this split. The nine-character "AB-123-CD" is the
// text whose full selection is checked later.
const FormDef& testDesign()
{
    // Static, so the design is built once and shared by every FTEST made in the run.
    static const FormDef d = {
        QStringLiteral("FTEST"),
        QStringLiteral("Fiche d'essai"),
        0, 0, 6000, 4000,
        {},
        {
            {QStringLiteral("TextBox"), QStringLiteral("CTX_LIBRE"), -1, QString(), QString(), 120, 120, 2000, 315, 0, {}},
            {QStringLiteral("TextBox"), QStringLiteral("CTX_IMMAT"), -1, QString(), QStringLiteral("AB-123-CD"),
             120, 480, 2000, 315, 1, {{QStringLiteral("DataField"), rt::Variant("TVEH_IMMAT")}}},
            {QStringLiteral("CheckBox"), QStringLiteral("CHK_LIE"), -1, QString(), QStringLiteral("Lié"),
             120, 840, 2000, 315, 2, {{QStringLiteral("DataField"), rt::Variant("TVEH_EDIT")}}},
            {QStringLiteral("ComboBox"), QStringLiteral("BXC_LIBRE"), -1, QString(), QString(), 120, 1200, 2000, 315, 3, {}},
            {QStringLiteral("CommandButton"), QStringLiteral("Cmd_Ok"), -1, QString(), QStringLiteral("&Ok"),
             3000, 120, 1200, 375, 4, {}},
            {QStringLiteral("Label"), QStringLiteral("CTL_IMMAT"), -1, QString(), QStringLiteral("Immatriculation"),
             2300, 480, 1500, 255, -1, {}},
        }};
    return d;
}

class FTEST : public Form {
public:
    FTEST() : Form(testDesign()) {}
};

class FormServices : public testsupport::ApplicationTest {
protected:
    void SetUp() override
    {
        registerKinds();
        ApplicationTest::SetUp();
    }

    // Loads the form and then clears every control's DataChanged flag, so that a test sees only
    // the changes it makes itself.
    FTEST& form()
    {
        FTEST& f = instance<FTEST>();
        f.Load();
        for (Control* c : f.Controls())
            c->setDataChanged(false);
        return f;
    }
};

// Saisie_En_Cours is expected to count a DataChanged flag only on controls bound by a DataField,
// and to count a grid through its own change flag.
TEST_F(FormServices, UnsavedChanges)
{
    FTEST& f = form();
    EXPECT_FALSE(Saisie_En_Cours(f));

    // Unbound controls do not count.
    f.control(QStringLiteral("CTX_LIBRE"))->setDataChanged(true);
    f.control(QStringLiteral("BXC_LIBRE"))->setDataChanged(true);
    EXPECT_FALSE(Saisie_En_Cours(f));

    auto* immat = dynamic_cast<TextBox*>(f.control(QStringLiteral("CTX_IMMAT")));
    ASSERT_TRUE(immat);
    // Setting the text is expected to raise the bound box's flag by itself; the flag is cleared
    // afterwards so the check box is tested alone.
    immat->setText(QStringLiteral("ZZ-999-ZZ"));
    EXPECT_TRUE(Saisie_En_Cours(f));
    immat->setDataChanged(false);

    auto* chk = dynamic_cast<CheckBox*>(f.control(QStringLiteral("CHK_LIE")));
    ASSERT_TRUE(chk);
    chk->setValue(vbChecked);
    EXPECT_TRUE(Saisie_En_Cours(f));
    chk->setDataChanged(false);
    EXPECT_FALSE(Saisie_En_Cours(f));

    // A grid with a changed cell counts even when no box changed.
    auto* works = dynamic_cast<grid::Grid*>(f.addControl(QStringLiteral("Grid"), QStringLiteral("DBG_DETAIL")));
    ASSERT_TRUE(works);
    works->setChangeMade(false);
    EXPECT_FALSE(Saisie_En_Cours(f));
    works->setChangeMade(true);
    EXPECT_TRUE(Saisie_En_Cours(f));
}

// Init_Base_Form is expected to write the path into DatabaseName on every Data control and leave
// other controls alone.
TEST_F(FormServices, DataControlsArePointedAtTheDatabase)
{
    FTEST& f = form();
    Control* d1 = f.addControl(QStringLiteral("Data"), QStringLiteral("DBD_TVEH"));
    Control* d2 = f.addControl(QStringLiteral("Data"), QStringLiteral("DBD_DETAIL"));
    // The label's text is read before the call so it can be compared after.
    const QString caption = f.control(QStringLiteral("CTL_IMMAT"))->defaultValue().text();
    Init_Base_Form(f, QStringLiteral("/suite/DONNEES/KESTRAMO.MDB"));
    EXPECT_EQ(d1->property(QStringLiteral("DatabaseName")).text(), QStringLiteral("/suite/DONNEES/KESTRAMO.MDB"));
    EXPECT_EQ(d2->property(QStringLiteral("DatabaseName")).text(), QStringLiteral("/suite/DONNEES/KESTRAMO.MDB"));
    EXPECT_EQ(f.control(QStringLiteral("CTL_IMMAT"))->defaultValue().text(), caption);
}

// With CTX_IMMAT active, a cursor at 2 with nothing selected becomes a selection from 0 over all 9
// characters of "AB-123-CD".
TEST_F(FormServices, TextSelectionOfTheActiveTextBoxOnly)
{
    FTEST& f = form();
    f.Show();
    auto* immat = dynamic_cast<TextBox*>(f.control(QStringLiteral("CTX_IMMAT")));
    forms::testing::focus(immat);
    immat->setSelStart(2);
    immat->setSelLength(0);
    Selection_Texte();
    EXPECT_EQ(immat->SelStart(), 0);
    EXPECT_EQ(immat->SelLength(), 9);

    // A button as the active control: nothing happens, nothing is reported.
    forms::testing::focus(f.control(QStringLiteral("Cmd_Ok")));
    Selection_Texte();
    EXPECT_TRUE(boxes().empty());
}

// The form's combo has no bound list, and freeing it must still show no message.
TEST_F(FormServices, FreeingBoundListsIgnoresErrors)
{
    FTEST& f = form();
    Libere_RowSource(f);
    EXPECT_TRUE(boxes().empty());
}

// Enter is consumed: the key becomes 0, one "{TAB}" is sent and the call returns true. Any other
// key is left as it is and nothing is sent.
TEST_F(FormServices, EnterMovesToTheNextField)
{
    int key = vbKeyReturn;
    EXPECT_TRUE(Entree_Suivant(key));
    EXPECT_EQ(key, 0);
    ASSERT_EQ(session().services().keys.size(), 1u);
    EXPECT_EQ(session().services().keys[0], QStringLiteral("{TAB}"));

    key = 'A';
    EXPECT_FALSE(Entree_Suivant(key));
    EXPECT_EQ(key, 'A');
    EXPECT_EQ(session().services().keys.size(), 1u);
}

// TRAD returns its text unchanged, blanks included, with or without its second argument.
TEST_F(FormServices, TranslationHookChangesNothing)
{
    EXPECT_EQ(TRAD(QString()), QString());
    EXPECT_EQ(TRAD(QStringLiteral("  Date erronnée ")), QStringLiteral("  Date erronnée "));
    EXPECT_EQ(TRAD(QStringLiteral("Relances"), rt::Variant(false)), QStringLiteral("Relances"));

    FTEST& f = form();
    // Collects the caption and, for each control, its name, default value and font name. The value
    // is read under rt::ResumeNext, so it stays empty for a control where reading it fails.
    auto texts = [&] {
        QStringList out {f.Caption()};
        for (Control* c : f.Controls())
        {
            QString value;
            rt::ResumeNext([&] { value = c->defaultValue().text(); });
            out << c->Name() + QLatin1Char('=') + value + QLatin1Char('|') + c->FontName();
        }
        return out;
    };
    const QStringList before = texts();
    EXPECT_TRUE(Traduit_Feuille(f).isEmpty());
    EXPECT_EQ(texts(), before);
    // A second pass must also leave every text and font as it was.
    Traduit_Feuille(f);
    EXPECT_EQ(texts(), before);
}

} // namespace
