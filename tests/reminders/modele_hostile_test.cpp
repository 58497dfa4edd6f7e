// A letter model that anyone could have put in the shared data folder:
// each hostile one ends the letter run with the word processor's message
// naming the file, writes no letter, and the program goes on: the same
// window writes the letters once the model is sound again.
#include "lettres_fixture.h"

#include "platform/word/hostile_models.h"

#include <QDir>

using namespace reltest;

namespace {

class ModeleHostile : public FenetreLettres {};

TEST_F(ModeleHostile, TheRunGivesTheEnginesMessageAndTheProgramGoesOn)
{
    quatreClients();
    FRELANCES& f = liste(QStringLiteral("14/03/2025"));
    const QString modele = dataFolder() + demo::LetterModelName;
    for (const wordtest::HostileModel& m : wordtest::hostileModels()) {
        SCOPED_TRACE(m.what);
        m.write(modele);
        const size_t avant = boxes().size();
        ft::answerNext(forms::vbOK);
        edite(f, {5});
        ASSERT_EQ(boxes().size(), avant + 1);
        const auto& b = boxes().back();
        EXPECT_EQ(b.title, QStringLiteral("Erreur Word (FichierNouveau)"));
        EXPECT_TRUE(b.prompt.contains(QDir::toNativeSeparators(modele))) << b.prompt.toStdString();
        EXPECT_TRUE(b.prompt.contains(QString::fromUtf8(m.fragment))) << b.prompt.toStdString();
        EXPECT_TRUE(lettres().isEmpty());
        EXPECT_TRUE(montres().isEmpty());
        EXPECT_EQ(session().services().pointers.back(), forms::vbDefault);
    }

    demo::writeLetterModels(dataFolder());
    QFile::remove(dataFolder() + demo::SecondLetterModelName);
    const size_t avant = boxes().size();
    edite(f, {5});
    EXPECT_EQ(boxes().size(), avant);
    EXPECT_EQ(montres(), QStringList{lettre(QStringLiteral("MARTIN02"))});
    EXPECT_EQ(bloc(lit(lettre(QStringLiteral("MARTIN02"))))[1], QStringLiteral("Garage Martin"));
}

} // namespace
