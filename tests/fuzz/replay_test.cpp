// Every input kept with the fuzz harnesses, run again through their entry
// points: the seed corpora must be read without a fault, and each input of a
// fault once found ("crashes/NAME/what.N") must now give its run-time error
// N (0: accepted) instead.
#include "entries.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace fuzz {
// Harnesses by their names in the test names and messages.
inline void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }
} // namespace fuzz

namespace {

class Replay : public ::testing::TestWithParam<fuzz::Entry> {
protected:
    static QFileInfoList inputs(const QString& folder)
    {
        return QDir(QStringLiteral(FUZZ_DIR "/") + folder + QLatin1Char('/') + QLatin1String(GetParam().name))
            .entryInfoList(QDir::Files, QDir::Name);
    }
    static int run(const QFileInfo& input)
    {
        QFile f(input.filePath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << input.filePath().toStdString();
        const QByteArray bytes = f.readAll();
        return GetParam().run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
};

} // namespace

TEST_P(Replay, SeedCorpusIsReadWithoutFault)
{
    const QFileInfoList seeds = inputs(QStringLiteral("corpus"));
    ASSERT_FALSE(seeds.isEmpty()) << "no seed for " << GetParam().name;
    for (const QFileInfo& seed : seeds)
        run(seed);
}

TEST_P(Replay, FaultsFoundGiveTheirError)
{
    for (const QFileInfo& input : inputs(QStringLiteral("crashes"))) {
        bool numbered = false;
        const int expected = input.suffix().toInt(&numbered);
        ASSERT_TRUE(numbered) << input.fileName().toStdString() << ": the name ends with the error expected";
        EXPECT_EQ(run(input), expected) << input.fileName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, Replay, ::testing::ValuesIn(fuzz::entries()),
                         [](const ::testing::TestParamInfo<fuzz::Entry>& p) { return std::string(p.param.name); });
