// Benchmark of the vehicle sheet (run on demand, not a test).
//
//   report_bench [FOLDER] [SHEETS]
//
// Builds two demo suites in FOLDER (a temporary folder by default): one of
// about 500 vehicles, one of about 50,000. In each, SHEETS vehicles (1,000
// by default) spread over the vehicle table get their sheet as the report
// window makes it: the report file IMPVEH.RPT opened, its text objects
// through the translation step, its first table pointed at the main
// database, the user-field formulas and the selection on the registration
// set, one PDF file written per sheet. Beside it, for the large suite, the
// same sheets written by hand: the vehicle, its client and its works read
// by key straight through SQLite, and the same strings drawn at the same
// places with one QPdfWriter per sheet.
// Targets: the report engine within 2x the hand-written sheets; the time
// per sheet at 50,000 vehicles within 1.2x of the time at 500.
#include "bench_suite.h"

#include "platform/dao/dao.h"
#include "platform/report/formula.h"
#include "platform/report/report.h"
#include "platform/report/report_layout.h"
#include "platform/runtime/strings.h"

#include "demo/demo_suite.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using report::formula::textLiteral;

namespace {

const QString ReportFile = QStringLiteral(IMPVEH_RPT);

// A vehicle to print, and the formulas the print button gives it.
struct Sheet {
    QString immat;
    std::vector<std::pair<QString, QString>> formulas; // name, text
};

// Every n-th vehicle of the table, with its user fields 3 to 15 that have a
// value (the caption of field i is i, " - " and its label).
std::vector<Sheet> pickSheets(const demo::SuiteInfo& suite, int count)
{
    auto db = dao::DBEngine().Workspaces(0).OpenDatabase(suite.mainFile, false, true);
    QString labels[16];
    {
        auto par = db->OpenRecordset(QStringLiteral("TPAR"), dao::dbOpenTable);
        for (int i = 1; i <= 15; ++i)
            labels[i] = par->Fields(QStringLiteral("TPAR_AFFUSER%1_LIB").arg(i)).Value().text();
    }
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM TVEH"), dao::dbOpenSnapshot);
    rs->MoveLast();
    const long total = rs->RecordCount();
    std::vector<Sheet> out;
    for (int k = 0; k < count; ++k) {
        rs->setAbsolutePosition(long(double(k) * total / count));
        Sheet s;
        s.immat = rs->Fields(QStringLiteral("TVEH_IMMAT")).Value().text();
        for (int i = 3; i <= 15; ++i) {
            const QString value = rs->Fields(QStringLiteral("TVEH_USER%1").arg(i)).Value().text();
            if (value.isEmpty())
                continue;
            s.formulas.push_back({QStringLiteral("{@LIBUSER%1}").arg(i), textLiteral(QStringLiteral("%1 - ").arg(i) + labels[i])});
            s.formulas.push_back({QStringLiteral("{@VALUSER%1}").arg(i), textLiteral(value)});
        }
        out.push_back(std::move(s));
    }
    db->Close();
    return out;
}

// The report as the report window prepares it for one vehicle.
report::ReportPtr prepare(const report::Application& app, const QString& mainFile, const Sheet& s)
{
    auto rpt = app.OpenReport(ReportFile);
    for (report::Section& sec : rpt->Sections()) {
        for (report::ReportObject& o : sec.ReportObjects()) {
            if (o.Kind() == report::KindText) {
                auto& t = static_cast<report::TextObject&>(o);
                t.Font().setName(QString());
                t.Font().setCharset(0);
                t.SetText(t.Text());
            }
        }
    }
    rpt->Database().Tables().Item(1).setLocation(mainFile);
    for (const auto& [name, text] : s.formulas) {
        for (report::FormulaFieldDefinition& f : rpt->FormulaFields()) {
            if (f.Name() == name) {
                f.setText(text);
                break;
            }
        }
    }
    rpt->setRecordSelectionFormula(QStringLiteral("{TVEH.TVEH_IMMAT} = ") + textLiteral(s.immat));
    return rpt;
}

double engineSheets(const demo::SuiteInfo& suite, const std::vector<Sheet>& sheets, const QString& pdf)
{
    report::Application app;
    QElapsedTimer t;
    t.start();
    for (const Sheet& s : sheets)
        prepare(app, suite.mainFile, s)->ExportToPdf(pdf);
    return bench::ms(t);
}

// The hand-written sheet: reads by key, then the strings at their places.
class HandSheets {
public:
    explicit HandSheets(const QString& mainFile)
    {
        sqlite3_open_v2(QFile::encodeName(mainFile).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        dao::registerJetFunctions(db_);
        vehicle_ = prepareStmt("SELECT * FROM TVEH WHERE TVEH_IMMAT = ?1");
        client_ = prepareStmt("SELECT * FROM TCLI WHERE TCLI_CODE = ?1");
        works_ = prepareStmt("SELECT * FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ?1 ORDER BY TVEH_DETAIL_TypTrav");
        type_ = prepareStmt("SELECT TTYP_LIBELLE FROM TTYP WHERE TTYP_CODE = ?1");
    }
    ~HandSheets()
    {
        for (sqlite3_stmt* s : {vehicle_, client_, works_, type_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    // Reads what the sheet shows; returns the number of strings read.
    int read(const QString& immat)
    {
        int n = 0;
        const QByteArray key = immat.toUtf8();
        QByteArray code;
        n += walk(vehicle_, key, [&](sqlite3_stmt* s) { code = column(s, "TVEH_CODCLI"); });
        n += walk(client_, code, {});
        std::vector<QByteArray> types;
        n += walk(works_, key, [&](sqlite3_stmt* s) { types.push_back(column(s, "TVEH_DETAIL_TypTrav")); });
        for (const QByteArray& t : types)
            n += walk(type_, t, {});
        return n;
    }

    // Draws the items of a laid-out page as plain QPainter calls.
    static void draw(const report::detail::Page& page, const QString& pdf)
    {
        QPdfWriter w(pdf);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&w);
        const double k = w.logicalDpiX() / 25.4;
        auto px = [k](const QRectF& r) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); };
        for (const auto& it : page.items) {
            if (it.type == report::detail::Item::Text) {
                p.setFont(it.font->qfont());
                const int align = it.align == report::Align::Right ? Qt::AlignRight : it.align == report::Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
                p.drawText(px(it.rect), align | Qt::AlignVCenter, report::detail::itemText(it, 1, 1));
            } else if (it.type == report::detail::Item::Line) {
                p.setPen(QPen(it.colour, it.penWidth * k));
                p.drawLine(px(it.rect).topLeft(), px(it.rect).bottomRight());
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush());
                p.drawRect(px(it.rect));
                p.setBrush(Qt::NoBrush);
            }
        }
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* vehicle_ = nullptr;
    sqlite3_stmt* client_ = nullptr;
    sqlite3_stmt* works_ = nullptr;
    sqlite3_stmt* type_ = nullptr;

    sqlite3_stmt* prepareStmt(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(db_));
            std::exit(1);
        }
        return s;
    }

    static QByteArray column(sqlite3_stmt* s, const char* name)
    {
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            if (qstricmp(sqlite3_column_name(s, i), name) == 0)
                return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        }
        return {};
    }

    int walk(sqlite3_stmt* s, const QByteArray& key, const std::function<void(sqlite3_stmt*)>& each)
    {
        int n = 0;
        sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                n += sqlite3_column_text(s, i) ? 1 : 0;
            if (each)
                each(s);
        }
        sqlite3_reset(s);
        return n;
    }
};

double handSheets(const demo::SuiteInfo& suite, const std::vector<Sheet>& sheets, const QString& pdf)
{
    // The strings and places of each sheet, taken beforehand (not timed).
    report::Application app;
    std::vector<report::ReportPtr> reports;
    std::vector<report::detail::Page> pages;
    for (const Sheet& s : sheets) {
        reports.push_back(prepare(app, suite.mainFile, s)); // keeps the fonts the items point at
        pages.push_back(report::detail::layOut(*reports.back()).at(0));
    }
    HandSheets hand(suite.mainFile);
    QElapsedTimer t;
    t.start();
    volatile int sink = 0;
    for (size_t i = 0; i < sheets.size(); ++i) {
        sink = sink + hand.read(sheets[i].immat);
        HandSheets::draw(pages[i], pdf);
    }
    return bench::ms(t);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    QDir().mkpath(folder);
    const QString pdf = QDir(folder).filePath(QStringLiteral("fiche.pdf"));

    const demo::SuiteInfo small = bench::suiteOf(QDir(folder).filePath(QStringLiteral("petite")), 4);
    const demo::SuiteInfo large = bench::suiteOf(QDir(folder).filePath(QStringLiteral("grande")), 417);
    const std::vector<Sheet> smallSheets = pickSheets(small, count);
    const std::vector<Sheet> largeSheets = pickSheets(large, count);

    const double engineSmall = bench::bestOf(3, [&] { return engineSheets(small, smallSheets, pdf); });
    const double engineLarge = bench::bestOf(3, [&] { return engineSheets(large, largeSheets, pdf); });
    const double hand = bench::bestOf(3, [&] { return handSheets(large, largeSheets, pdf); });

    std::printf("\n%d fiches (meilleur de 3 passages)\n", count);
    std::printf("  moteur d'états, %6ld véhicules : %8.1f ms   %6.2f ms par fiche\n", small.vehicles, engineSmall, engineSmall / count);
    std::printf("  moteur d'états, %6ld véhicules : %8.1f ms   %6.2f ms par fiche\n", large.vehicles, engineLarge, engineLarge / count);
    std::printf("  fiches écrites à la main, %6ld véhicules : %8.1f ms   %6.2f ms par fiche\n", large.vehicles, hand, hand / count);
    std::printf("  moteur / à la main : x%.2f (cible : 2)\n", engineLarge / hand);
    std::printf("  %ld / %ld véhicules, par fiche : x%.2f (cible : 1,2)\n", large.vehicles, small.vehicles, engineLarge / engineSmall);
    return 0;
}
