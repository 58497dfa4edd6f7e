// The error disciplines: the procedure's message (and leave, or go on with
// the step counter), ignored statement by statement, silent; End passes
// through every one of them.
#include "test_forms.h"

#include "platform/forms/errors.h"
#include "platform/forms/screen.h"

#include <stdexcept>

using namespace forms;
namespace ft = forms::testing;

// Raising inside the body stops it at that statement. The handler returns false and shows exactly
// one box, built from the name given to named(), the icon and the title.
TEST(ErrorHandler, LeavesTheBodyAtTheErrorAndShowsItsMessage)
{
    ft::GTestSession session;
    bool after = false;
    ErrorHandler Err = ErrorHandler::named(QStringLiteral("Cmd_Update"), vbCritical, QStringLiteral("Fiches Véhicules"));
    // The reply is queued before the call, so the scripted box has its answer when the handler
    // shows it.
    ft::answerNext(vbOK);
    EXPECT_FALSE(Err([&] {
        rt::Raise(rt::ErrDuplicateKey);
        after = true;
    }));
    EXPECT_FALSE(after);
    ASSERT_EQ(session.boxes().size(), 1u);
    const ft::MessageBoxRecord& box = session.lastBox();
    // The prompt joins the procedure name, "Err.", the number 3022 and the run time's text for
    // 3022, in that order.
    EXPECT_EQ(box.prompt, QStringLiteral("Cmd_Update Err. 3022 : ") + rt::errorText(3022));
    EXPECT_EQ(box.buttons, vbOKOnly);
    EXPECT_EQ(box.icon, vbCritical);
    EXPECT_EQ(box.title, QStringLiteral("Fiches Véhicules"));

    // A body that runs to its end shows nothing.
    EXPECT_TRUE(Err([] {}));
    // The count is still 1: a body that ran to its end added no box.
    EXPECT_EQ(session.boxes().size(), 1u);
}

// Each call guards one statement, so an error only skips its own body. The next call still runs,
// and {step} is filled from Etape at the moment of the error.
TEST(ErrorHandler, GoesOnStatementByStatementWithTheStepCounter)
{
    ft::GTestSession session;
    // Built from a bare pattern, without named(). The checks at the end of this test expect the
    // box title to be App.Title() and the icon to be 0.
    ErrorHandler Load(QStringLiteral("Load: ({step}) {text}"));
    std::vector<int> ran;
    Load.Etape = 1;
    Load([&] { ran.push_back(1); });
    Load.Etape = 3;
    ft::answerNext(vbOK);
    Load([&] { rt::Raise(rt::ErrFileNotFound); });
    Load([&] { ran.push_back(3); });
    Load.Etape = 4;
    ft::answerNext(vbOK);
    // A plain std::runtime_error is also caught, and its message is used as {text}.
    Load([] { throw std::runtime_error("disque plein"); });

    // Only the two bodies that did not raise left a mark; 2 was never pushed.
    EXPECT_EQ(ran, (std::vector<int> {1, 3}));
    ASSERT_EQ(session.boxes().size(), 2u);
    EXPECT_EQ(session.boxes()[0].prompt, QStringLiteral("Load: (3) Fichier introuvable."));
    EXPECT_EQ(session.boxes()[0].title, App.Title());
    EXPECT_EQ(session.boxes()[0].icon, 0);
    // An error of another kind shows its own text.
    EXPECT_EQ(session.boxes()[1].prompt, QStringLiteral("Load: (4) disque plein"));
}

// {step}, {text} and {number} are replaced wherever they stand, and any other braces are kept. For
// example, "{number}{step}{unknown}" with step 5 and error 3021 gives "3021" then "5" then
// "{unknown}". A pattern without {step} ignores Etape, as the case with 7 shows.
TEST(ErrorHandler, MessagePatterns)
{
    const struct {
        const char* pattern;
        int step;
        const char* expected;
    } cases[] = {
        {"control appli: ({step}) : {text}", 2, "control appli: (2) : Aucun enregistrement en cours."},
        {"Procédure APPLI/appel_word : {text} ({number})", 0, "Procédure APPLI/appel_word : Aucun enregistrement en cours. (3021)"},
        {"{text}", 0, "Aucun enregistrement en cours."},
        {"Procedure Init_Params_Locaux : {text}", 7, "Procedure Init_Params_Locaux : Aucun enregistrement en cours."},
        {"{number}{step}{unknown}", 5, "30215{unknown}"},
    };
    for (const auto& c : cases) {
        ErrorHandler h(QString::fromUtf8(c.pattern));
        h.Etape = c.step;
        // Streaming the pattern names the failing row in the test output.
        EXPECT_EQ(h.message(3021, rt::errorText(3021)), QString::fromUtf8(c.expected)) << c.pattern;
    }
    // The text is put in as it is, even when it looks like a placeholder.
    EXPECT_EQ(ErrorHandler(QStringLiteral("X {text} {number}")).message(13, QStringLiteral("{number} {step}")),
              QStringLiteral("X {number} {step} 13"));
}

TEST(ErrorHandler, PutsThePointerBackBeforeTheMessageWhenAsked)
{
    ft::GTestSession session;
    ErrorHandler Err(QStringLiteral("SELECTION (ERREUR {number}): {text}"));
    // resetsPointer() makes the handler set the mouse pointer back to vbDefault before it shows
    // its box.
    Err.resetsPointer();
    Screen.setMousePointer(vbHourglass);
    int pointerAtTheBox = -1;
    // A callback answer runs while the box is up, so it records the pointer the user actually
    // sees.
    ft::answerNext([&](const ft::MessageBoxRecord&) {
        pointerAtTheBox = Screen.MousePointer();
        return int(vbOK);
    });
    Err([] { rt::Raise(rt::ErrTypeMismatch); });
    EXPECT_EQ(pointerAtTheBox, vbDefault);
    EXPECT_EQ(session.lastBox().prompt, QStringLiteral("SELECTION (ERREUR 13): Type incompatible"));

    // Without the request the pointer stays as the procedure set it.
    ErrorHandler Plain(QStringLiteral("{text}"));
    Screen.setMousePointer(vbHourglass);
    ft::answerNext(vbOK);
    Plain([] { rt::Raise(rt::ErrTypeMismatch); });
    EXPECT_EQ(Screen.MousePointer(), vbHourglass);
    // Screen is shared, so the pointer is put back to vbDefault here.
    Screen.setMousePointer(vbDefault);
}

// Neither ResumeNext nor Silently shows a box; each returns false if its body failed. done reaches
// 3: two bodies ran to their end, and the Silently body that threw had already counted once.
TEST(ErrorDisciplines, IgnoredAndSilentSwallowTheErrorAndSayWhetherItHappened)
{
    ft::GTestSession session;
    int done = 0;
    EXPECT_FALSE(ResumeNext([] { rt::Raise(rt::ErrTypeMismatch); }));
    EXPECT_TRUE(ResumeNext([&] { ++done; }));
    EXPECT_FALSE(Silently([&] {
        ++done;
        throw std::runtime_error("Word");
    }));
    EXPECT_TRUE(Silently([&] { ++done; }));
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(session.boxes().empty());
}

TEST(ErrorDisciplines, EndPassesThroughEveryOne)
{
    ft::GTestSession session;
    ErrorHandler Err(QStringLiteral("{text}"));
    // End() throws EndProgram. No discipline catches it, and none shows a box.
    EXPECT_THROW(Err([] { End(); }), EndProgram);
    EXPECT_THROW(ResumeNext([] { End(); }), EndProgram);
    EXPECT_THROW(Silently([] { End(); }), EndProgram);
    EXPECT_TRUE(session.boxes().empty());
}
