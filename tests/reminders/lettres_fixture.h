#pragma once
// The letters of the reminders window on a small suite: clients, countries
// and types of works, the demo letter model in the data folder, a clock a
// few days after the reference date, the showing of the letters observed
// instead of done (the desktop double), and the letters read back with
// python-docx.
#include "reminders_fixture.h"

#include "demo/demo_letters.h"
#include "platform/word/application.h"
#include "platform/word/word_fixtures.h"
#include "support/desktop_double.h"
#include "support/document_readers.h"
#include "support/docx_check.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <sys/resource.h>

#include <csignal>

namespace reltest {

// The day the letters are printed: the tests' today, six days after the
// reference date of their lists (14/03/2025), so that the two are never
// taken for each other.
inline const QDate Impression(2025, 3, 20);

class FenetreLettres : public FenetreRelances {
protected:
    void SetUp() override
    {
        FenetreRelances::SetUp();
        if (HasFatalFailure())
            return;
        rt::setClock([] { return QDateTime(Impression, QTime(9, 30)); });
        demo::writeLetterModels(dataFolder());
        QFile::remove(dataFolder() + demo::SecondLetterModelName);
        execute(QStringLiteral("INSERT INTO TPAYS (TPAYS_CODE, TPAYS_LIBELLE) VALUES ('FR', 'France')"));
        execute(QStringLiteral("INSERT INTO TPAYS (TPAYS_CODE, TPAYS_LIBELLE) VALUES ('BE', 'Belgique')"));
        execute(QStringLiteral("INSERT INTO TTYP (TTYP_CODE, TTYP_LIBELLE) VALUES ('CT', 'Contrôle technique')"));
        execute(QStringLiteral("INSERT INTO TTYP (TTYP_CODE, TTYP_LIBELLE) VALUES ('VID', 'Vidange')"));
    }
    // --- the suite --------------------------------------------------------------
    // A client record; a null text is stored as Null.
    struct Client {
        QString code, rs, adr1, adr2, adr3, cp, ville, pays, contact, tel, fax;
    };
    void client(const Client& c)
    {
        const auto t = [](const QString& s) { return s.isNull() ? QStringLiteral("Null") : rt::SqlText(s); };
        execute(QStringLiteral("INSERT INTO TCLI (TCLI_CODE, TCLI_RS, TCLI_ADRFACT1, TCLI_ADRFACT2, TCLI_ADRFACT3, TCLI_CODPFACT, "
                               "TCLI_VILLEFACT, TCLI_PAYSFACT, TCLI_CONTACT1, TCLI_TEL1, TCLI_FAX1) "
                               "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
                    .arg(t(c.code), t(c.rs), t(c.adr1), t(c.adr2), t(c.adr3), t(c.cp), t(c.ville), t(c.pays), t(c.contact))
                    .arg(t(c.tel), t(c.fax)));
    }

    // The usual clients, in the list's order: DUPONT01 (three lines, an empty
    // second address line, a type of works TTYP lacks), LUX04 (a country
    // TPAYS lacks), MARTIN02 (no country), ZED03 (missing from TCLI).
    void quatreClients()
    {
        client({QStringLiteral("DUPONT01"), QStringLiteral("Transports Dupont"), QStringLiteral("12 rue des Lilas"), QString(""),
                QStringLiteral("BP 45"), QStringLiteral("69003"), QStringLiteral("LYON"), QStringLiteral("FR"),
                QStringLiteral("Marc Dupont"), QStringLiteral("04 78 00 00 01"), QString()});
        client({QStringLiteral("LUX04"), QStringLiteral("Transports Lux"), QStringLiteral("5 rue Haute"), QString(), QString(),
                QStringLiteral("L-1234"), QStringLiteral("LUXEMBOURG"), QStringLiteral("LU"), QString(), QString(), QString()});
        client({QStringLiteral("MARTIN02"), QStringLiteral("Garage Martin"), QStringLiteral("3 place Carnot"), QString(), QString(),
                QStringLiteral("21000"), QStringLiteral("DIJON"), QString(), QStringLiteral("Julie Martin"),
                QStringLiteral("03 80 00 00 02"), QStringLiteral("03 80 00 00 03")});
        vehicule(QStringLiteral("AA-100-AA"), QStringLiteral("Renault"), QStringLiteral("DUPONT01"));
        travail(QStringLiteral("AA-100-AA"), QStringLiteral("CT"), 24, QDate(2023, 1, 10));
        travail(QStringLiteral("AA-100-AA"), QStringLiteral("VID"), 6, QDate(2024, 6, 10));
        vehicule(QStringLiteral("AB-200-AB"), QStringLiteral("Peugeot"), QStringLiteral("DUPONT01"));
        travail(QStringLiteral("AB-200-AB"), QStringLiteral("XXX"), 12, QDate(2024, 2, 5));
        vehicule(QStringLiteral("LU 1234"), QStringLiteral("Opel"), QStringLiteral("LUX04"));
        travail(QStringLiteral("LU 1234"), QStringLiteral("CT"), 12, QDate(2024, 1, 31));
        vehicule(QStringLiteral("BB-300-BB"), QStringLiteral("Citroën"), QStringLiteral("MARTIN02"));
        travail(QStringLiteral("BB-300-BB"), QStringLiteral("CT"), 24, QDate(2023, 3, 3));
        vehicule(QStringLiteral("CC-400-CC"), QStringLiteral("Fiat"), QStringLiteral("ZED03"));
        travail(QStringLiteral("CC-400-CC"), QStringLiteral("VID"), 12, QDate(2024, 1, 1));
    }

    // --- the run ----------------------------------------------------------------
    // The desktop that shows the letters (the double: nothing is started).
    static testsupport::DesktopDouble& bureau() { return testsupport::desktopDouble(); }

    // Ticks the lines (all when none is given) and clicks "E&diter".
    void edite(FRELANCES& f, const std::vector<int>& lignes = {})
    {
        if (lignes.empty())
            ft::click(f.Cmd_SelectAll);
        for (int r : lignes)
            if (!coche(f, C_Editer, r))
                f.DBG_RELANCES->clickCell(C_Editer, r);
        ft::click(f.Cmd_Editer);
    }

    // The letter of a client for a reference date ("yymmdd").
    QString lettre(const QString& code, const QString& date = QStringLiteral("250314")) const
    {
        return dataFolder() + code + date + QStringLiteral(".RVE");
    }
    // The letter files of the data folder.
    QStringList lettres() const { return QDir(dataFolder()).entryList({QStringLiteral("*.RVE")}, QDir::Files, QDir::Name); }
    // The hidden files of the data folder (temporary files, lock files).
    QStringList caches() const
    {
        return QDir(dataFolder()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QByteArray octets(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // While it lives, no file that the process writes may grow beyond
    // `octets`: a write beyond fails as on a full disk (the error is "file
    // too large" instead of "no space left").
    class LimiteFichiers {
    public:
        explicit LimiteFichiers(rlim_t octets)
        {
            getrlimit(RLIMIT_FSIZE, &avant_);
            signal_ = std::signal(SIGXFSZ, SIG_IGN);
            rlimit l = avant_;
            l.rlim_cur = octets;
            setrlimit(RLIMIT_FSIZE, &l);
        }
        ~LimiteFichiers()
        {
            setrlimit(RLIMIT_FSIZE, &avant_);
            std::signal(SIGXFSZ, signal_);
        }
        LimiteFichiers(const LimiteFichiers&) = delete;
        LimiteFichiers& operator=(const LimiteFichiers&) = delete;

    private:
        rlimit avant_{};
        void (*signal_)(int) = nullptr;
    };

    // The files shown by the office suite's Writer at the end of the run
    // (one start, or none), the desktop having said nothing.
    static QStringList montres()
    {
        EXPECT_TRUE(bureau().messages.isEmpty()) << bureau().messages.join(QLatin1Char('\n')).toStdString();
        if (bureau().starts.empty())
            return {};
        EXPECT_EQ(bureau().starts.size(), 1u);
        EXPECT_EQ(bureau().starts.back().program, bureau().writer());
        return bureau().shown();
    }

    // --- reading back -------------------------------------------------------------
    struct Lu {
        QStringList entete; // the paragraphs of the page header
        QStringList corps;  // the paragraphs of the main text
        std::vector<QStringList> lignes; // the rows of the detail table
    };
    static Lu lit(const QString& file)
    {
        EXPECT_SOUND(file);
        const QJsonObject o = testsupport::readBack(file);
        EXPECT_FALSE(o.contains(QStringLiteral("error"))) << o.value(QStringLiteral("error")).toString().toStdString();
        Lu lu;
        const QJsonArray h = o.value(QStringLiteral("headers")).toArray();
        if (!h.isEmpty())
            lu.entete = h.first().toString().split(QLatin1Char('\n'));
        for (const auto& p : o.value(QStringLiteral("body")).toArray())
            lu.corps << p.toString();
        const QJsonArray t = o.value(QStringLiteral("tables")).toArray();
        if (!t.isEmpty())
            for (const auto& r : t.first().toArray()) {
                QStringList cells;
                for (const auto& c : r.toArray())
                    cells << c.toString();
                lu.lignes.push_back(cells);
            }
        return lu;
    }
    // The client block of a letter of the demo model: the reference line,
    // the company name and the five address lines.
    static QStringList bloc(const Lu& lu) { return lu.entete.mid(4, 7); }
    // The filled rows of the detail table (after its header and model rows).
    static std::vector<QStringList> details(const Lu& lu)
    {
        return lu.lignes.size() > 2 ? std::vector<QStringList>(lu.lignes.begin() + 2, lu.lignes.end()) : std::vector<QStringList>();
    }
};

} // namespace reltest
