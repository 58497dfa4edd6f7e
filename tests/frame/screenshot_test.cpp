// A picture of the main window on a demo suite, with both child windows
// open, written to the build folder for a look by eye.
#include "frame/MDIMENU_VEH.h"
#include "frame_fixture.h"
#include "reminders/FRELANCES.h"
#include "reminders/gword.h"
#include "vehicles/FFICVEH.h"

#include "demo/demo_suite.h"
#include "platform/forms/forms.h"

#include <QMainWindow>
#include <QPixmap>

namespace {

using frametest::SuiteTest;

class Screenshot : public SuiteTest {};

TEST_F(Screenshot, MainWindowOnADemoSuite)
{
    const demo::SuiteInfo suite = demo::buildSuite(root() + QStringLiteral("demo"));
    ASSERT_TRUE(QDir::setCurrent(suite.moduleFolder));
    forms::testing::setScreenSize(19200, 12000);

    MDIMENU_VEH& m = forms::instance<MDIMENU_VEH>();
    m.Raccorde({&forms::instance<FFICVEH>, &forms::instance<FRELANCES>, &Cree_Outil_Word});
    m.Load();
    ASSERT_FALSE(session().ended());
    m.Show();
    m.M_VEHIC->trigger();
    m.M_RELANC->trigger();
    forms::testing::processEvents();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(m.PIC_STATUS->Panels()(1).Text(), QStringLiteral("11500 x 16755"));

    const QString file = QStringLiteral(FRAME_SHOT_DIR "/frame_main_window.png");
    EXPECT_TRUE(m.outerWindow()->grab().save(file)) << file.toStdString();
    Outil_Word.reset();
}

} // namespace
