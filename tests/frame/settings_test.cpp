// The settings file reader.
#include "frame/G_SERV.h"
#include "frame_fixture.h"

namespace {

using frametest::SuiteTest;

// One settings file content, with the Type_Calendrier and Mire_Active expected after reading it;
// name is added to failure messages.
struct SettingsCase {
    const char* name;
    const char* content;
    int calendrier;
    bool mire;
};

class SettingsFile : public SuiteTest {};

TEST_F(SettingsFile, MissingFileLeavesTheDefaults)
{
    // Each value is set away from its default first, so the reset done by the reader shows.
    Type_Calendrier = 3;
    Mire_Active = false;
    Mire_Veh = QStringLiteral("old");
    Dev_Cal = QStringLiteral("old");
    Site_Defaut = QStringLiteral("PAR");
    Init_Params_Locaux();
    EXPECT_EQ(Type_Calendrier, 0);
    EXPECT_TRUE(Mire_Active);
    EXPECT_EQ(Mire_Veh, QString());
    EXPECT_EQ(Dev_Cal, QString());
    EXPECT_EQ(Site_Defaut, QStringLiteral("PAR")); // the reader does not reset it
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SettingsFile, CalendarAndMireKeys)
{
    // Traced rules: keys match in any letter case once trimmed; a longer key such as
    // CALENDRIERTYPE still matches by its start; a later line overrides an earlier one; an empty
    // or blank line ends the reading; MIRE is turned off only when its value ends with OFF, and
    // "MIRE  =" with two blanks is not the key.
    const SettingsCase cases[] = {
        {"lower case, blanks around =, middle of the file",
         "MIRE=ON\r\nDEVCAL=EUR\r\n  calendrier = 1  \r\nSITE=PAR\r\nMIREVEH=\"x\"\r\n", 1, true},
        {"last line wins", "CALENDRIER=1\r\nCALENDRIER=0\r\n", 0, true},
        {"letters after the key", "CALENDRIERTYPE=2\r\n", 2, true},
        {"nothing after =", "CALENDRIER=\r\n", 0, true},
        {"no =", "CALENDRIER 1\r\n", 0, true},
        {"empty line stops the reading", "MIRE=ON\r\n\r\nCALENDRIER=1\r\n", 0, true},
        {"blank line stops the reading", "MIRE=ON\r\n    \r\nCALENDRIER=1\r\nMIRE=OFF\r\n", 0, true},
        {"last line without line end", "MIRE = off\r\nCALENDRIER=1", 1, false},
        {"LF line ends", "MIRE=OFF\nCALENDRIER=1\n", 1, false},
        {"MIRE two blanks before = is not the key", "MIRE  =OFF\r\n", 0, true},
        {"MIRE other value", "MIRE=OUI\r\n", 0, true},
        {"MIRE ends with OFF in any case", "mire=Off\r\n", 0, false},
    };
    for (const auto& c : cases) {
        writeFile(QStringLiteral("kestramo.ini"), QByteArray(c.content));
        // Set away from the defaults before each case, so the expected 0 and true show that
        // defaults are restored on every read.
        Type_Calendrier = 7;
        Mire_Active = false;
        Init_Params_Locaux();
        EXPECT_EQ(Type_Calendrier, c.calendrier) << c.name;
        EXPECT_EQ(Mire_Active, c.mire) << c.name;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SettingsFile, TextValues)
{
    // Quoted values lose only their outer quotes, and inner quotes stay. Unquoted values are
    // trimmed; DEVCAL keeps its inner blanks, while SITE drops all of them ("P A R" gives "PAR").
    writeFile(QStringLiteral("KESTRAMO.INI"),
              "MIREVEH=\"C:\\IMAGES\\veh.bmp\"\r\n"
              "MIRECAR = \"a \"b\" c\"\r\n"
              "MIRECOM=\"sans fin\r\n"
              "MIREAPRO=\"\r\n"
              "MIRESTOC = \"\"\r\n"
              "DEVCAL =  Euro  fort \r\n"
              "SITE = P A R\r\n");
    // Filled beforehand so the test shows they are reset to empty even though their lines are not
    // taken.
    Mire_Com = QStringLiteral("avant");
    Mire_Apro = QStringLiteral("avant");
    Init_Params_Locaux();
    // The defaults were set first; a value without its closing quote leaves it.
    EXPECT_EQ(Mire_Veh, QStringLiteral("C:\\IMAGES\\veh.bmp"));
    EXPECT_EQ(Mire_Car, QStringLiteral("a \"b\" c"));
    EXPECT_EQ(Mire_Com, QString());
    EXPECT_EQ(Mire_Apro, QString());
    EXPECT_EQ(Mire_Stoc, QString());
    EXPECT_EQ(Dev_Cal, QStringLiteral("Euro  fort"));
    EXPECT_EQ(Site_Defaut, QStringLiteral("PAR"));
    EXPECT_TRUE(boxes().empty());
}

// The error stops the reading at the bad line: values from earlier lines stay, later lines are not
// read, and one message names the procedure.
TEST_F(SettingsFile, ValueThatIsNoNumberStopsTheReadingWithItsMessage)
{
    writeFile(QStringLiteral("kestramo.ini"), "CALENDRIER=1\r\nDEVCAL=EUR\r\nCALENDRIER=abc\r\nMIRE=OFF\r\nSITE=LYO\r\n");
    // Queues the answer for the single message box the error raises.
    forms::testing::answerNext(forms::vbOK);
    Init_Params_Locaux();
    EXPECT_TRUE(testsupport::oneBox(boxes(), QStringLiteral("Procedure Init_Params_Locaux : Type incompatible"), 0, forms::vbOKOnly, QStringLiteral("TOLVARK")));
    EXPECT_EQ(Type_Calendrier, 1);          // set before the error
    EXPECT_EQ(Dev_Cal, QStringLiteral("EUR"));
    EXPECT_TRUE(Mire_Active);               // after the error: not read
    EXPECT_EQ(Site_Defaut, QString());
}

TEST_F(SettingsFile, ValueOutOfRangeIsAnError)
{
    // 40000 is rejected with a message from the procedure, and Type_Calendrier keeps its default
    // 0.
    writeFile(QStringLiteral("kestramo.ini"), "CALENDRIER=40000\r\n");
    forms::testing::answerNext(forms::vbOK);
    Init_Params_Locaux();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].prompt.startsWith(QStringLiteral("Procedure Init_Params_Locaux : ")));
    EXPECT_EQ(Type_Calendrier, 0);
}

TEST_F(SettingsFile, AccentedBytesOfEitherCharacterSet)
{
    // A single-byte Latin-1 é and a two-byte UTF-8 é must both read as é.
    writeFile(QStringLiteral("kestramo.ini"), "MIREVEH=\"v\xe9hicule\"\r\n");
    Init_Params_Locaux();
    EXPECT_EQ(Mire_Veh, QStringLiteral("véhicule"));
    writeFile(QStringLiteral("kestramo.ini"), "MIREVEH=\"v\xc3\xa9hicule\"\r\n");
    Init_Params_Locaux();
    EXPECT_EQ(Mire_Veh, QStringLiteral("véhicule"));
}

} // namespace
