// The demo-suite builder: generates the sample data in memory from a fixed
// seed, then writes each database in one transaction.
#include "demo/demo_suite.h"

#include "demo/demo_data.h"
#include "demo/demo_letters.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace demo {

namespace {

using rt::Variant;

// splitmix64: the same numbers on every platform and compiler.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next()
    {
        // Each call moves the state on by a fixed step and then mixes that value with shifts and
        // multiplies. The state only ever moves forward, so the whole sequence depends only on the
        // seed and on how many draws were made.
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Reduces the 64-bit draw modulo n, giving 0..n-1. A zero or negative n returns 0 without
    // drawing, so it does not advance the sequence.
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    // between(10, 99) calls below(90), which gives 0..89, and adds 10.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); } // inclusive
    // chance(25) is true when below(100) lands in 0..24, which is about one call in four.
    bool chance(int percent) { return below(100) < percent; }
    // Each pick uses exactly one draw, whatever the container.
    template <class C>
    const auto& pick(const C& c) { return c[size_t(below(int(c.size())))]; }

private:
    uint64_t s_;
};

// Converts the UTF-8 C strings of the data tables to QString.
QString u(const char* s) { return QString::fromUtf8(s); }

// Upper-case letters without accents, apostrophe kept: the stem of a code.
QString codeStem(const QString& name, int length)
{
    QString out;
    // Form D splits an accented letter into its base letter plus a combining mark. The mark is not
    // a letter below 128, so it is dropped and 'É' contributes 'E'. Digits and spaces are dropped
    // too.
    for (QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.isLetter() && c.unicode() < 128)
            out += c.toUpper();
        else if (c == u'\'')
            out += c;
        // The apostrophe counts toward the length. A name with fewer usable characters gives a
        // shorter stem: "D'Arc" with length 6 gives "D'ARC".
        if (out.size() == length)
            break;
    }
    return out;
}

// Empty text and invalid dates are written as Null, not as an empty string or a default date, so
// optional columns stay Null.
Variant textOrNull(const QString& s) { return s.isEmpty() ? Variant::Null() : Variant(s); }
Variant dateOrNull(const QDate& d) { return d.isValid() ? Variant::fromDate(d) : Variant::Null(); }

// ------------------------------------------------------------ sample rows

struct Client {
    // Each field fills the TCLI column of the same meaning in writeMain. The optional ones are
    // left empty here and written as Null there.
    QString code, rs, adr1, adr2, adr3, cp, ville, pays, contact, tel, fax;
    // Site code that siteFor returns for most of this client's jobs, and that fleet jobs always
    // use.
    QString homeSite;
    // Indexes into Sample::vehicles, appended by addVehicle in creation order. makeJobs reads this
    // list to find a fleet.
    QList<int> vehicles;
};

struct Vehicle {
    QString immat, marque, complement, codcli, note1, note2;
    // Indexed like the TVEH_USERn columns. writeMain writes 1..22, and only 1, 2, 3, 5, 7 and 8
    // are ever filled.
    QString user[23];
    bool utility = false;
    bool serviced = true; // false: a new vehicle, no work and no job yet
    // Index into Sample::clients, or -1 for the vehicle whose owner code matches no client.
    int client = -1;
};

struct Work {
    QString immat;
    // Points into data::workTypes. Only its code is written out.
    const data::WorkType* type = nullptr;
    // Reminder interval in months, since the due count adds it with DateAdd "m". 0 means no
    // reminder.
    int period = 0;
    QDate datvis; // invalid: no last visit
    // -1 for works on a registration that has no vehicle row.
    int vehicle = -1;
};

struct JobLine {
    // ident is the registration named on the line. It is empty when the line names none.
    QString label, ident;
    QDate exit;
};

struct Job {
    QString codcli, cm, libope, detail, immatr, site;
    // Only takes effect when site is empty, where it chooses between writing Null and an empty
    // string to TAFF_Site.
    bool siteNull = false;
    QDate planned, exit;
    QList<JobLine> lines;
};

struct Sample {
    QList<Client> clients;
    QList<Vehicle> vehicles;
    QList<Work> works;
    QList<Job> jobs;
};

// Builds the sample in passes that depend on each other: vehicles pick owners among clients, works
// pick vehicles, and jobs follow works and vehicles. All randomness comes from one Rng, so adding,
// removing or reordering any draw changes everything generated after it.
class Generator {
public:
    // The fixed seed makes every build with the same factor and reference date produce the same
    // sample. factor scales the targets: 40 clients, 120 vehicles, 300 works and 600 jobs per
    // unit.
    Generator(int factor, const QDate& reference) : factor_(factor), ref_(reference), rng_(0x70B7A6C5ull) {}

    Sample run()
    {
        makeClients();
        makeVehicles();
        makeWorks();
        makeJobs();
        // Moves s_ out, so the sample is handed over once. buildSuite uses a temporary generator
        // for a single run.
        return std::move(s_);
    }

private:
    QString randomSite()
    {
        // Weighted by the size of the agencies; the closed one keeps old jobs.
        static const int weights[] = {30, 15, 20, 15, 12, 8};
        // The six weights add up to 100, so r falls in exactly one band. For r = 47: it passes 30
        // (r becomes 17), passes 15 (r becomes 2), and the third site is returned.
        int r = rng_.below(100);
        for (size_t i = 0; i < data::sites.size(); ++i) {
            if (r < weights[i])
                return u(data::sites[i].code);
            r -= weights[i];
        }
        // Reached only when the loop ends without a match, which happens when data::sites has
        // fewer entries than weights.
        return u(data::sites.front().code);
    }

    QString phone(const data::Town& town)
    {
        const QString prefix = u(town.phonePrefix);
        // A prefix starting with '+' gets groups of 3, 2 and 2 digits. Any other prefix gets four
        // two-digit groups, for example "02 41 57 12 88".
        if (prefix.startsWith('+'))
            return prefix + QStringLiteral(" %1 %2 %3").arg(rng_.between(100, 999)).arg(rng_.between(10, 99)).arg(rng_.between(10, 99));
        return prefix + QStringLiteral(" %1 %2 %3 %4")
                            .arg(rng_.between(10, 99)).arg(rng_.between(10, 99))
                            .arg(rng_.between(10, 99)).arg(rng_.between(10, 99));
    }

    void makeClients()
    {
        // Never fewer than 40, so the fixed clients 0, 1, 2 and 38 always exist.
        const int n = 40 * factor_;
        QHash<QString, int> stems;
        for (int i = 0; i < n; ++i) {
            Client c;
            // The surname is drawn for every client, including client 0, before the case is
            // chosen.
            const QString surname = u(rng_.pick(data::surnames));
            // Clients 5, 13, 21 and so on are private couples. They get no contact, fax or extra
            // address lines.
            const bool person = i % 8 == 5;
            if (i == 0) {
                c.rs = QStringLiteral("Ambulances de l'Éclair"); // owns the registration with a quote
            } else if (person) {
                c.rs = QStringLiteral("M. et Mme %1 %2").arg(u(rng_.pick(data::givenNames)), surname);
            } else {
                switch (rng_.below(3)) {
                case 0: c.rs = u(rng_.pick(data::trades)) + ' ' + surname; break;
                case 1: c.rs = u(rng_.pick(data::legalForms)) + ' ' + surname + QStringLiteral(" et Fils"); break;
                default: {
                    const QString form = u(rng_.pick(data::legalForms));
                    c.rs = form + ' ' + u(rng_.pick(data::trades)) + ' ' + surname;
                }
                }
            }
            const QString stem = i == 0 ? QStringLiteral("ECLAIR") : codeStem(surname, 6);
            // Each stem has its own counter. Two clients whose surnames give the same stem S
            // become S01 and S02, and client 0 is always ECLAIR01. The width 2 is a minimum, so a
            // 100th holder of one stem would get three digits.
            const int number = ++stems[stem];
            c.code = stem + QStringLiteral("%1").arg(number, 2, 10, QChar('0'));

            const data::Town* town;
            if (i == 0)
                town = &*std::find_if(data::frenchTowns.begin(), data::frenchTowns.end(),
                                      [](const data::Town& t) { return qstrcmp(t.name, "NANTES") == 0; });
            else if (i == 38)
                town = &data::unlistedCountryTown; // its country is missing from TPAYS
            else if (rng_.chance(82))
                town = &rng_.pick(data::frenchTowns);
            else
                town = &rng_.pick(data::foreignTowns);
            c.cp = u(town->postalCode);
            c.ville = u(town->name);
            c.pays = u(town->country);
            // A cleared country is handled as French by registration() when it picks a department.
            if (c.pays == "FR" && rng_.chance(10))
                c.pays.clear(); // domestic clients often carry no country

            c.adr1 = u(rng_.pick(data::streets));
            if (!person && rng_.chance(40))
                c.adr2 = u(rng_.pick(data::businessParks));
            if (!person && rng_.chance(25))
                c.adr3 = u(rng_.pick(data::postBoxes));
            // Client 1 owns the BlankImmat vehicle.
            if (i == 1) { // second line empty, third line used
                c.adr2.clear();
                c.adr3 = u(data::postBoxes.front());
            }
            if (!person) {
                const QString given = u(rng_.pick(data::givenNames));
                c.contact = given + ' ' + u(rng_.pick(data::surnames));
            }
            c.tel = phone(*town);
            if (!person && rng_.chance(60))
                c.fax = phone(*town);
            // Drawn once per client and stored, so the client's later jobs reuse the same site.
            c.homeSite = randomSite();
            s_.clients.append(c);
        }
    }

    QString sivRegistration()
    {
        static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTVWXYZ");
        auto l = [&] { return letters[rng_.below(int(letters.size()))]; };
        // Format is two letters, a three-digit zero-padded number, then two letters, as in
        // AB-007-CD. The letter list leaves out I, O and U.
        return QStringLiteral("%1%2-%3-%4%5").arg(l()).arg(l()).arg(rng_.between(1, 999), 3, 10, QChar('0')).arg(l()).arg(l());
    }

    QString registration(const Client& client)
    {
        // This list also leaves out Q.
        static const QString letters = QStringLiteral("ABCDEFGHJKLMNPRSTVWXYZ");
        auto l = [&] { return letters[rng_.below(int(letters.size()))]; };
        // The format follows the owner's country. Belgium gives 1-ABC-042, Switzerland gives GE or
        // VD plus 5 or 6 digits, and Luxembourg gives two letters and four digits. Other countries
        // fall through to the French formats.
        if (client.pays == "BE")
            return QStringLiteral("1-%1%2%3-%4").arg(l()).arg(l()).arg(l()).arg(rng_.between(1, 999), 3, 10, QChar('0'));
        if (client.pays == "CH")
            return QStringLiteral("%1 %2").arg(client.ville == "GENÈVE" ? "GE" : "VD").arg(rng_.between(10000, 999999));
        if (client.pays == "LU")
            return QStringLiteral("%1%2 %3").arg(l()).arg(l()).arg(rng_.between(1000, 9999));
        if (rng_.chance(15)) { // old numbering: number, letters, department
            // The department is the first two characters of a French or blank-country postal code,
            // and 75 for any other country. Postal code 44000 can give "1234 AB 44".
            const QString dept = client.pays == "FR" || client.pays.isEmpty() ? client.cp.left(2) : QStringLiteral("75");
            return QStringLiteral("%1 %2%3 %4").arg(rng_.between(1, 9999)).arg(l()).arg(l()).arg(dept);
        }
        return sivRegistration();
    }

    void fillUserFields(Vehicle& v)
    {
        // Each chance() uses a draw whether or not the field is filled. User field 1 is a date 200
        // to 4500 days before the reference, stored as dd/MM/yyyy text.
        if (rng_.chance(92))
            v.user[1] = ref_.addDays(-rng_.between(200, 4500)).toString("dd/MM/yyyy");
        if (rng_.chance(90))
            v.user[2] = QString::number(rng_.between(5, 260) * 1000 + rng_.below(1000));
        v.user[3] = u(rng_.pick(data::colours));
        v.user[5] = u(rng_.pick(data::fuels));
        if (rng_.chance(80)) {
            static const QString chars = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ0123456789");
            // A 17-character value: "VF" followed by 15 characters from the list.
            QString vin = QStringLiteral("VF");
            while (vin.size() < 17)
                vin += chars[rng_.below(int(chars.size()))];
            v.user[7] = vin;
        }
        // Seven to twelve for utility vehicles, four to nine otherwise.
        v.user[8] = QString::number(v.utility ? rng_.between(7, 12) : rng_.between(4, 9));
    }

    void addVehicle(Vehicle v)
    {
        // Recording every registration lets makeVehicles redraw until it gets one that is not in
        // use.
        usedImmats_.insert(v.immat);
        if (v.client >= 0)
            s_.clients[v.client].vehicles.append(int(s_.vehicles.size()));
        s_.vehicles.append(v);
    }

    void makeVehicles()
    {
        // The target includes the four fixed vehicles.
        const int n = 120 * factor_;
        const int nc = int(s_.clients.size());
        // Seeding the set with OrphanImmat keeps any generated vehicle from taking the
        // registration that makeWorks uses with vehicle -1.
        usedImmats_ = {sample::OrphanImmat};

        // Builds the fixed vehicles at indexes 0 to 3. makeWorks refers to them by those indexes
        // and draws its random vehicles from index 4 upward.
        auto special = [&](const QString& immat, const char* make, const char* complement_, int client, bool utility) {
            Vehicle v;
            v.immat = immat;
            v.marque = u(make);
            v.complement = u(complement_);
            v.client = client;
            v.codcli = client >= 0 ? s_.clients[client].code : sample::UnknownClientCode;
            v.utility = utility;
            fillUserFields(v);
            addVehicle(v);
        };
        special(sample::QuoteImmat, "Renault", "Master L2H2 ambulance", 0, true);
        special(sample::BlankImmat, "Peugeot", "Partner 1.6 HDi 90", 1, true);
        // With client -1 the vehicle joins no client's list, and its code is UnknownClientCode.
        special(sample::UnknownClientImmat, "Citroën", "Berlingo 1.5 BlueHDi 130", -1, true);
        special(sample::AbandonedImmat, "Citroën", "C3 1.2 PureTech 110", 2, false);
        s_.vehicles[0].note1 = QStringLiteral("Véhicule sanitaire : désinfection à chaque visite");

        while (s_.vehicles.size() < n) {
            Vehicle v;
            // Low client numbers are the big fleets.
            v.client = std::min(rng_.below(nc), rng_.below(nc));
            const Client& client = s_.clients[v.client];
            v.codcli = client.code;
            // Each retry uses new draws.
            do
                v.immat = registration(client);
            while (usedImmats_.contains(v.immat));
            const data::Model& m = rng_.pick(data::models);
            v.marque = u(m.make);
            // A model's engine variants are stored as one string separated by '|'.
            const QStringList engines = u(m.engines).split('|');
            v.complement = u(m.model) + ' ' + rng_.pick(engines);
            v.utility = m.utility;
            if (rng_.chance(20))
                v.note1 = u(rng_.pick(data::vehicleNotes));
            if (rng_.chance(10))
                v.note2 = u(rng_.pick(data::vehicleNotes));
            fillUserFields(v);
            // About 6% of generated vehicles are left unserviced. Both makeWorks and makeJobs skip
            // them.
            v.serviced = !rng_.chance(6);
            addVehicle(v);
        }
    }

    // Finds a type by its code. An unknown code falls back to the first type.
    const data::WorkType& type(const char* code)
    {
        for (const auto& t : data::workTypes)
            if (qstrcmp(t.code, code) == 0)
                return t;
        return data::workTypes.front();
    }

    // Types that suit a vehicle: cars get no tachograph, tail lift or the like.
    const data::WorkType& randomType(bool utility)
    {
        // A car that draws one of these codes draws again.
        static const QSet<QString> utilityOnly {"TAC", "LIM", "HAY", "GRA", "LAV", "EXT"};
        for (;;) {
            const auto& t = rng_.pick(data::workTypes);
            if (!utility && utilityOnly.contains(u(t.code)))
                continue;
            // A type without a reminder is kept only 35% of the times it is drawn.
            if (t.period == 0 && !rng_.chance(35)) // works without reminder are rarer
                continue;
            return t;
        }
    }

    void addWork(int vehicle, const QString& immat, const data::WorkType& t, int period, const QDate& datvis)
    {
        Work w;
        w.vehicle = vehicle;
        w.immat = immat;
        w.type = &t;
        w.period = period;
        w.datvis = datvis;
        // The key joins registration and type code with a newline. makeWorks checks it so no
        // vehicle gets two works of the same type.
        usedWorks_.insert(immat + '\n' + u(t.code));
        s_.works.append(w);
    }

    // pastDay(3, 1095) falls 3 to 1095 days before the reference, about three years at most.
    QDate pastDay(int minDays, int maxDays) { return ref_.addDays(-rng_.between(minDays, maxDays)); }

    void makeWorks()
    {
        // The nine fixed works below count toward this target.
        const int n = 300 * factor_;
        // Works the demo relies on.
        addWork(0, sample::QuoteImmat, type("VID"), 12, ref_.addDays(-400));
        addWork(0, sample::QuoteImmat, type("LAV"), 6, ref_.addDays(-250));
        addWork(0, sample::QuoteImmat, type("CT"), 12, ref_.addDays(-200));
        addWork(1, sample::BlankImmat, type("CT"), 24, ref_.addDays(-800));
        addWork(2, sample::UnknownClientImmat, type("VID"), 12, ref_.addDays(-500));
        addWork(3, sample::AbandonedImmat, type("VID"), 12, AbandonDate);
        addWork(3, sample::AbandonedImmat, type("FRE"), 24, ref_.addDays(-100));
        // These two works use OrphanImmat, which no vehicle row carries.
        addWork(-1, sample::OrphanImmat, type("VID"), 12, ref_.addDays(-600));
        addWork(-1, sample::OrphanImmat, type("REV"), 12, ref_.addDays(-700));

        // The first two random works that have a reminder are given no last visit.
        int withoutVisit = 2;
        while (s_.works.size() < n) {
            // Starts at 4 so the fixed vehicles keep only their fixed works.
            const int vi = rng_.between(4, int(s_.vehicles.size()) - 1);
            const Vehicle& v = s_.vehicles[vi];
            if (!v.serviced)
                continue;
            const data::WorkType& t = randomType(v.utility);
            // This skipped draw, like the unserviced skip above, just starts another round.
            if (usedWorks_.contains(v.immat + '\n' + u(t.code)))
                continue;
            // Adjusts the type's default interval. In 8% of cases the reminder is dropped.
            // Otherwise a utility vehicle gets 12 months for CT and, half the time, 6 months for
            // VID.
            int period = t.period;
            if (period != 0) {
                if (rng_.chance(8))
                    period = 0; // the client wants no reminder for it
                else if (qstrcmp(t.code, "CT") == 0 && v.utility)
                    period = 12;
                else if (qstrcmp(t.code, "VID") == 0 && v.utility && rng_.chance(50))
                    period = 6;
            }
            // The date is drawn even when it is then cleared, so the number of draws does not
            // depend on withoutVisit.
            QDate datvis = pastDay(3, 1095);
            if (withoutVisit > 0 && period != 0) {
                datvis = QDate();
                --withoutVisit;
            }
            addWork(vi, v.immat, t, period, datvis);
        }
    }

    // Stores multi-line details with CR LF line ends, like the detail texts built in makeJobs.
    QString detailOf(const data::WorkType& t) { return u(t.detail).replace('\n', QStringLiteral("\r\n")); }

    QString siteFor(int vehicle)
    {
        // 10% of jobs get no site. An owned vehicle otherwise gets its client's home site 83% of
        // the time, and a random weighted site in the remaining cases.
        if (rng_.chance(10))
            return QString();
        const Vehicle& v = s_.vehicles[vehicle];
        if (v.client >= 0 && rng_.chance(83))
            return s_.clients[v.client].homeSite;
        return randomSite();
    }

    Job vehicleJob(int vehicle, const QString& immat, const data::WorkType& t, const QDate& day)
    {
        Job j;
        // A vehicle index of -1 means a registration with no vehicle row.
        const Vehicle* v = vehicle >= 0 ? &s_.vehicles[vehicle] : nullptr;
        // 3 % 40 is 3, and the modulo keeps the index inside the client list.
        j.codcli = v ? v->codcli : s_.clients[3 % s_.clients.size()].code; // the deleted vehicle's owner
        j.cm = u(rng_.pick(data::staffInitials));
        j.libope = u(t.operation);
        j.detail = detailOf(t);
        j.immatr = immat;
        // Jobs on a registration without a vehicle row are always placed at PAR.
        j.site = vehicle >= 0 ? siteFor(vehicle) : QStringLiteral("PAR");
        // Only half of the empty sites become Null. The rest are written as empty strings.
        j.siteNull = j.site.isEmpty() && rng_.chance(50);
        // The planned date is the exit day or the day before.
        j.planned = day.addDays(-rng_.below(2));
        j.exit = day;
        // Half of the main lines name the registration, and a quarter lose their exit date.
        JobLine main {u(t.operation), rng_.chance(50) ? immat : QString(), day};
        if (rng_.chance(25))
            main.exit = QDate();
        j.lines.append(main);
        // 40% of jobs get a second line, dated 70% of the time.
        if (rng_.chance(40))
            j.lines.append({u(rng_.pick(data::extraOperations)), QString(), rng_.chance(70) ? day : QDate()});
        return j;
    }

    void makeJobs()
    {
        const int n = 600 * factor_;
        // The visit behind each last-visit date.
        for (const Work& w : s_.works) {
            // Works without a visit date or dated after the reference get no job. The count check
            // caps the total at n.
            if (!w.datvis.isValid() || w.datvis > ref_ || s_.jobs.size() >= n)
                continue;
            s_.jobs.append(vehicleJob(w.vehicle, w.immat, *w.type, w.datvis));
        }
        const int nv = int(s_.vehicles.size());
        while (s_.jobs.size() < n) {
            // r and vi are drawn before any check. Rounds that are skipped start over, so the
            // shares below are approximate: 55% earlier visits, 20% fleet jobs, 10% jobs without
            // lines, 7% counter sales and 8% jobs in the workshop now.
            const int r = rng_.below(100);
            const int vi = rng_.below(nv);
            const Vehicle& v = s_.vehicles[vi];
            if (!v.serviced)
                continue;
            if (r < 55) { // an earlier visit
                s_.jobs.append(vehicleJob(vi, v.immat, randomType(v.utility), pastDay(30, 1095)));
            } else if (r < 75) { // one job for several vehicles of a fleet, named on its lines
                // A fleet needs at least two vehicles.
                if (v.client < 0 || s_.clients[v.client].vehicles.size() < 2)
                    continue;
                const QList<int>& fleet = s_.clients[v.client].vehicles;
                // Any type may be drawn here, including the utility-only ones.
                const data::WorkType& t = randomType(true);
                const QDate day = pastDay(20, 1095);
                Job j;
                j.codcli = v.codcli;
                j.cm = u(rng_.pick(data::staffInitials));
                j.libope = u(t.operation) + QStringLiteral(" (flotte)");
                j.detail = detailOf(t) + QStringLiteral("\r\nIntervention groupée sur la flotte du client");
                j.site = s_.clients[v.client].homeSite;
                j.planned = day;
                // Takes 2 to 4 vehicles, at most the whole fleet, starting at a random member and
                // wrapping round. In a fleet of 5, first = 3 with count = 4 gives members 3, 4, 0
                // and 1.
                const int count = std::min<int>(int(fleet.size()), rng_.between(2, 4));
                const int first = rng_.below(int(fleet.size()));
                QDate last;
                for (int k = 0; k < count; ++k) {
                    const Vehicle& fv = s_.vehicles[fleet[(first + k) % fleet.size()]];
                    if (!fv.serviced)
                        continue;
                    // Exits spread by pairs: k = 0 and 1 leave on the day, k = 2 and 3 the day
                    // after.
                    QDate exit = day.addDays(k / 2);
                    if (rng_.chance(15))
                        exit = QDate();
                    else
                        last = std::max(last, exit);
                    j.lines.append({u(t.operation), fv.immat, exit});
                }
                // Happens when every chosen member is unserviced. That round is then dropped.
                if (j.lines.isEmpty())
                    continue;
                // If no line has an exit date, the job's exit falls back to the planned day.
                j.exit = last.isValid() ? last : day;
                s_.jobs.append(j);
            } else if (r < 85) { // a job without lines
                // Goes through vehicleJob so site, dates and draws match an ordinary job. The
                // label, detail and lines are then replaced.
                Job j = vehicleJob(vi, v.immat, type("BAT"), pastDay(10, 1095));
                j.libope = u(rng_.pick(data::extraOperations));
                j.detail = QStringLiteral("Intervention rapide, sans bon de travaux détaillé");
                j.lines.clear();
                s_.jobs.append(j);
            } else if (r < 92) { // no vehicle: a sale at the counter
                Job j;
                // A counter sale names no registration, so TAFF_Immatr is written as Null.
                j.codcli = v.client >= 0 ? v.codcli : s_.clients.front().code;
                j.cm = u(rng_.pick(data::staffInitials));
                j.libope = QStringLiteral("Vente de pièces au comptoir");
                j.detail = QStringLiteral("Fourniture de pièces détachées\r\nRetrait au magasin");
                j.site = randomSite();
                j.planned = pastDay(1, 1095);
                j.exit = j.planned;
                j.lines.append({QStringLiteral("Pièces détachées"), QString(), j.exit});
                j.lines.append({QStringLiteral("Petites fournitures"), QString(), j.exit});
                s_.jobs.append(j);
            } else { // in the workshop now: planned, not out yet
                // The exit day is 0 to 20 days after the reference. The planned date stays set,
                // and every exit date is cleared.
                Job j = vehicleJob(vi, v.immat, randomType(v.utility), ref_.addDays(rng_.between(0, 20)));
                j.exit = QDate();
                for (JobLine& line : j.lines)
                    line.exit = QDate();
                s_.jobs.append(j);
            }
        }
        // Numbers follow the planned dates.
        std::stable_sort(s_.jobs.begin(), s_.jobs.end(), [](const Job& a, const Job& b) { return a.planned < b.planned; });
    }

    int factor_;
    // Every date in the sample is counted from this reference.
    QDate ref_;
    Rng rng_;
    Sample s_;
    // Registrations already taken, including OrphanImmat.
    QSet<QString> usedImmats_;
    // One key per registration and work type pair already added.
    QSet<QString> usedWorks_;
};

// ------------------------------------------------------------ writing

// Adds rows to one table through a table-type recordset.
class Table {
public:
    // Each Table is opened inside an inner block or the fill lambda. It is therefore closed before
    // the transaction commits, and also during unwinding when an exception triggers the rollback.
    Table(const dao::DatabasePtr& db, const QString& name) : rs_(db->OpenRecordset(name, dao::dbOpenTable)) {}
    ~Table() { rt::ResumeNext([&] { rs_->Close(); }); }
    // Sets only the listed fields; every other field keeps the value the recordset gives a new
    // row.
    void add(std::initializer_list<std::pair<const char*, Variant>> values)
    {
        rs_->AddNew();
        for (const auto& [field, value] : values)
            rs_->Fields(QString::fromLatin1(field)).setValue(value);
        rs_->Update();
    }
    // For rows whose fields depend on the row, such as the optional TVEH columns.
    dao::Recordset& rs() { return *rs_; }

private:
    dao::RecordsetPtr rs_;
};

// Runs `fill` in one transaction of `db`, rolled back on failure.
template <class F>
void inTransaction(const dao::DatabasePtr& db, F&& fill)
{
    // Any exception from fill rolls the transaction back and is then rethrown, so the caller sees
    // the original error and nothing from this database is committed.
    db->BeginTrans();
    try {
        fill();
        db->CommitTrans();
    } catch (...) {
        rt::ResumeNext([&] { db->Rollback(); });
        throw;
    }
}

// Fills the lookup tables first, then clients, vehicles, works and jobs, all in one transaction.
// Returns the number of TAFF_DETAIL rows written. say reports each count before its table is
// filled.
long writeMain(const dao::DatabasePtr& db, const Sample& s, const std::function<void(const QString&)>& say)
{
    long lines = 0;
    inTransaction(db, [&] {
        {
            Table t(db, "TPAYS");
            for (const auto& c : data::countries)
                t.add({{"TPAYS_CODE", u(c.code)}, {"TPAYS_LIBELLE", u(c.label)}});
        }
        {
            Table t(db, "TTYP");
            for (const auto& w : data::workTypes)
                t.add({{"TTYP_CODE", u(w.code)}, {"TTYP_LIBELLE", u(w.label)}});
        }
        say(QStringLiteral("clients : %1").arg(s.clients.size()));
        {
            Table t(db, "TCLI");
            for (const Client& c : s.clients)
                t.add({{"TCLI_CODE", c.code}, {"TCLI_RS", c.rs},
                       {"TCLI_ADRFACT1", c.adr1}, {"TCLI_ADRFACT2", textOrNull(c.adr2)}, {"TCLI_ADRFACT3", textOrNull(c.adr3)},
                       {"TCLI_CODPFACT", c.cp}, {"TCLI_VILLEFACT", c.ville}, {"TCLI_PAYSFACT", textOrNull(c.pays)},
                       {"TCLI_CONTACT1", textOrNull(c.contact)}, {"TCLI_TEL1", c.tel}, {"TCLI_FAX1", textOrNull(c.fax)}});
        }
        say(QStringLiteral("véhicules : %1").arg(s.vehicles.size()));
        {
            Table t(db, "TVEH");
            // The notes are written only when the opened table has both note columns.
            const bool notes = t.rs().FieldsCollection().Contains("TVEH_Note1") && t.rs().FieldsCollection().Contains("TVEH_Note2");
            for (const Vehicle& v : s.vehicles) {
                t.rs().AddNew();
                t.rs().Fields("TVEH_IMMAT").setValue(v.immat);
                t.rs().Fields("TVEH_MARQUE").setValue(v.marque);
                t.rs().Fields("TVEH_ComplIdent").setValue(v.complement);
                t.rs().Fields("TVEH_CODCLI").setValue(v.codcli);
                if (notes) {
                    t.rs().Fields("TVEH_Note1").setValue(textOrNull(v.note1));
                    t.rs().Fields("TVEH_Note2").setValue(textOrNull(v.note2));
                }
                // The loop skips index 0 and writes only the user fields that were filled.
                for (int i = 1; i <= 22; ++i)
                    if (!v.user[i].isEmpty())
                        t.rs().Fields(QStringLiteral("TVEH_USER%1").arg(i)).setValue(v.user[i]);
                t.rs().Fields("TVEH_EDIT").setValue(false);
                t.rs().Update();
            }
        }
        say(QStringLiteral("travaux périodiques : %1").arg(s.works.size()));
        {
            Table t(db, "TVEH_DETAIL");
            for (const Work& w : s.works)
                t.add({{"TVEH_DETAIL_Immat", w.immat}, {"TVEH_DETAIL_TypTrav", u(w.type->code)},
                       {"TVEH_DETAIL_Period", int16_t(w.period)}, {"TVEH_DETAIL_DatVis", dateOrNull(w.datvis)}});
        }
        say(QStringLiteral("affaires : %1").arg(s.jobs.size()));
        {
            Table jobs(db, "TAFF");
            Table details(db, "TAFF_DETAIL");
            // Job numbers count up from 100001 in list order. Detail rows link to a job by
            // repeating its number.
            int number = 100001;
            for (const Job& j : s.jobs) {
                jobs.add({{"TAFF_Numaff", number}, {"TAFF_CodCli", j.codcli}, {"TAFF_CM", j.cm},
                          {"TAFF_LibOpe", j.libope}, {"TAFF_DetailOpe", j.detail},
                          {"TAFF_Immatr", textOrNull(j.immatr)},
                          {"TAFF_Site", j.siteNull ? Variant::Null() : Variant(j.site)},
                          {"TAFF_DatLivrPrev", dateOrNull(j.planned)}, {"TAFF_DatSortieEff", dateOrNull(j.exit)}});
                // Line numbers restart at 1 for each job. The pre-increment gives 1 to the first
                // line.
                int16_t line = 0;
                for (const JobLine& l : j.lines) {
                    // Ident is written as it is, so an empty ident is an empty string rather than
                    // Null.
                    details.add({{"TAFF_DETAIL_Numaff", number}, {"TAFF_DETAIL_Ligne", ++line},
                                 {"TAFF_DETAIL_Libelle", l.label}, {"TAFF_DETAIL_Ident", l.ident},
                                 {"TAFF_DETAIL_DatSortieEff", dateOrNull(l.exit)}});
                    // Lines are counted as they are written, so the total includes the lines of
                    // fleet jobs.
                    ++lines;
                }
                ++number;
            }
        }
    });
    return lines;
}

// Writes the sites to the stock database together with each site's inactive flag.
void writeStock(const dao::DatabasePtr& db)
{
    inTransaction(db, [&] {
        Table t(db, "TSITE");
        for (const auto& s : data::sites)
            t.add({{"TSITE_CODE", u(s.code)}, {"TSITE_LIBELLE", u(s.label)}, {"TSITE_Inactif", s.inactive}});
    });
}

// Writes the module list, then one TEVOLUTION row per line of each note. A date that fails to
// parse as ISO is written as Null.
void writeReleaseNotes(const dao::DatabasePtr& db)
{
    inTransaction(db, [&] {
        {
            Table t(db, "TNUMAPPLI");
            for (const auto& m : data::modules)
                t.add({{"NUMAPPLI", int16_t(m.number)}, {"MODULE", u(m.name)}});
        }
        Table t(db, "TEVOLUTION");
        for (const auto& note : data::releaseNotes) {
            const QDate date = QDate::fromString(QString::fromLatin1(note.date), Qt::ISODate);
            for (const char* line : note.lines)
                t.add({{"NUMAPPLI", int16_t(note.module)}, {"REVISION", int16_t(note.revision)},
                       {"DATE", dateOrNull(date)}, {"DETAIL", u(line)}});
        }
    });
}

// These six paths are the files whose presence marks a folder as holding a suite.
QStringList suiteFiles(const QString& folder)
{
    const QDir d(folder);
    return {d.filePath(PathsFileName), d.filePath(SettingsFileName), d.filePath(ReleaseNotesFileName),
            d.filePath(BookmarkFileName), d.filePath(DataFolderName + '/' + MainFileName),
            d.filePath(StockFolderName + '/' + StockFileName)};
}

} // namespace

// A single existing file is enough.
bool holdsSuite(const QString& folder)
{
    for (const QString& f : suiteFiles(folder))
        if (QFileInfo::exists(f))
            return true;
    return false;
}

// Uses default options apart from the factor.
SuiteInfo buildSuite(const QString& folder, int factor)
{
    SuiteOptions options;
    options.factor = factor;
    return buildSuite(folder, options);
}

SuiteInfo buildSuite(const QString& folder, const SuiteOptions& options)
{
    // Checked before any folder is created.
    if (options.factor < 1)
        rt::Raise(rt::ErrInvalidCall, QStringLiteral("Le facteur doit être un nombre entier positif."));
    // When no progress callback is set, say does nothing.
    const auto say = [&](const QString& text) {
        if (options.progress)
            options.progress(text);
    };

    SuiteInfo info;
    // The cleaned absolute path is used both for the existence check and for every path built
    // below.
    info.folder = QDir::cleanPath(QDir(folder).absolutePath());
    // Refuses a folder that already holds any suite file, so no existing file is overwritten.
    if (holdsSuite(info.folder))
        rt::Raise(3204, QStringLiteral("Le dossier %1 contient déjà une installation.").arg(QDir::toNativeSeparators(info.folder)));
    const QDir root(info.folder);
    info.moduleFolder = root.filePath(ModuleFolderName);
    info.pathsFile = root.filePath(PathsFileName);
    info.settingsFile = root.filePath(SettingsFileName);
    info.releaseNotesFile = root.filePath(ReleaseNotesFileName);
    info.bookmarkFile = root.filePath(BookmarkFileName);
    info.dataFolder = root.filePath(DataFolderName) + '/';
    info.mainFile = info.dataFolder + MainFileName;
    info.stockFolder = root.filePath(StockFolderName) + '/';
    info.stockFile = info.stockFolder + StockFileName;
    // Without a valid reference in the options, the current date from rt::Date is used.
    info.reference = options.reference.isValid() ? options.reference : rt::Date().toDate();

    // mkpath also creates missing parent folders. The first failure raises an error and stops the
    // build.
    for (const QString& dir : {info.folder, info.moduleFolder, info.dataFolder, info.stockFolder})
        if (!QDir().mkpath(dir))
            rt::Raise(76, QStringLiteral("Impossible de créer le dossier %1.").arg(QDir::toNativeSeparators(dir)));

    say(QStringLiteral("Génération des données (facteur %1)").arg(options.factor));
    // The whole sample is generated before any file is written.
    const Sample sample = Generator(options.factor, info.reference).run();

    say(QStringLiteral("Fichier de paramètres %1").arg(SettingsFileName));
    writeSettingsFile(info.settingsFile, 0);

    say(QStringLiteral("Base des chemins %1").arg(PathsFileName));
    // The paths database records the stock folder, the data folder and the main file name. It is
    // closed at once.
    createPathsDatabase(info.pathsFile, info.stockFolder, info.dataFolder, MainFileName)->Close();

    say(QStringLiteral("Base principale %1").arg(MainFileName));
    MainOptions mainOptions;
    mainOptions.userFields = QList<UserFieldDef>(data::userFields.begin(), data::userFields.end());
    auto main = createMainDatabase(info.mainFile, mainOptions);
    // Progress lines from writeMain are indented under this step.
    info.jobLines = writeMain(main, sample, [&](const QString& t) { say("  " + t); });
    main->Close();

    say(QStringLiteral("Base du stock %1").arg(StockFileName));
    auto stock = createStockDatabase(info.stockFile);
    writeStock(stock);
    stock->Close();

    say(QStringLiteral("Notes de version %1").arg(ReleaseNotesFileName));
    auto notes = createReleaseNotesDatabase(info.releaseNotesFile);
    writeReleaseNotes(notes);
    notes->Close();

    say(QStringLiteral("Registre des signets %1").arg(BookmarkFileName));
    createBookmarkRegister(info.bookmarkFile)->Close();

    say(QStringLiteral("Modèles de lettre %1 et %2").arg(LetterModelName, SecondLetterModelName));
    writeLetterModels(info.dataFolder);
    info.letterModel = info.dataFolder + LetterModelName;

    info.clients = sample.clients.size();
    info.vehicles = sample.vehicles.size();
    info.workTypes = long(data::workTypes.size());
    info.works = sample.works.size();
    info.jobs = sample.jobs.size();
    // A work counts as due when it has a reminder and a last visit, and that visit plus the period
    // in months falls before the reference. A 6-month work visited 200 days earlier is due; a
    // 12-month one is not.
    for (const Work& w : sample.works)
        if (w.period != 0 && w.datvis.isValid() && rt::DateAdd(QStringLiteral("m"), w.period, Variant::fromDate(w.datvis)).toDate() < info.reference)
            ++info.dueWorks;
    return info;
}

} // namespace demo
