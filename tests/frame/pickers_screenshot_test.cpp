// Pictures of the two date pickers and of the release-notes window, written
// to the build folder for a look by eye.
#include "frame/Appel_Calendrier.h"
#include "frame/DECLARE.h"
#include "frame/F_EVOLUTION.h"
#include "pickers_fixture.h"

#include "demo/demo_suite.h"
#include "platform/forms/forms.h"

#include <QPixmap>

using namespace forms;
using pickerstest::PickersTest;
namespace ft = forms::testing;

namespace {

// The design holds one TextBox named CTX_DATEREL, and the member below finds its control by that
// same name, so the two strings must stay equal.
const FormDef BoxDesign = {
    QStringLiteral("FBOITE"), QStringLiteral("Relances"), 600, 600, 6000, 2000, {},
    {{QStringLiteral("TextBox"), QStringLiteral("CTX_DATEREL"), -1, QString(), QString(), 1200, 300, 1215, 315, 0}}};
class FBOITE : public Form {
public:
    FBOITE() : Form(BoxDesign) {}
    Ctl<TextBox> CTX_DATEREL {this, "CTX_DATEREL"};
};

// Builds the picture's path in the folder that PICKERS_SHOT_DIR names. For example,
// shot("release_notes") gives that folder followed by "/release_notes.png".
QString shot(const char* name) { return QStringLiteral(PICKERS_SHOT_DIR "/%1.png").arg(QLatin1String(name)); }

class Pictures : public PickersTest {};

TEST_F(Pictures, PickersAndReleaseNotes)
{
    // Type_Calendrier is read when Appel_Calendrier runs. Setting 0 gives the "pickers_calendar"
    // picture and setting 1 gives "pickers_month_view", so each picker kind is shown once.
    for (int setting : {0, 1}) {
        Type_Calendrier = int16_t(setting);
        FBOITE& f = instance<FBOITE>();
        f.Show();
        f.CTX_DATEREL->setText(QStringLiteral("02/07/2024"));
        ft::focus(f.CTX_DATEREL);
        const char* name = setting == 0 ? "pickers_calendar" : "pickers_month_view";
        // The step is registered before Appel_Calendrier opens the modal picker. The step grabs
        // the picture and unloads the picker, which lets Appel_Calendrier return.
        ft::whenModalShows([name](Form& p) {
            ft::processEvents();
            EXPECT_TRUE(p.outerWindow()->grab().save(shot(name)));
            p.Unload();
        });
        Appel_Calendrier();
    }

    const demo::SuiteInfo suite = demo::buildSuite(root() + QStringLiteral("demo"));
    ASSERT_TRUE(QDir::setCurrent(suite.moduleFolder));
    NumAppli = 10;
    // As with the pickers, the grab-and-unload step must be queued before Afficher_Evolutions
    // shows its modal window.
    ft::whenModalShows([](Form& e) {
        ft::processEvents();
        EXPECT_TRUE(e.outerWindow()->grab().save(shot("release_notes")));
        e.Unload();
    });
    Afficher_Evolutions();
}

} // namespace
