// The program's identity and the database start-up.
#include "frame/APPLI.h"

#include "app_version.h"
#include "frame/CHEMINS.h"
#include "frame/DECLARE.h"
#include "frame/TRAD.h"

#include "platform/dao/dao.h"
#include "platform/forms/errors.h"
#include "platform/forms/services.h"
#include "platform/runtime/errors.h"

#include <QCoreApplication>

using namespace dao;
using namespace forms;

// Gives the runtime the program's name, its version from app_version (major, minor, revision) and
// the folder holding the executable.
void Identifie_Application()
{
    setAppIdentity({QStringLiteral("TOLVARK"), app::VersionMajor, app::VersionMinor, app::VersionRevision,
                    QCoreApplication::applicationDirPath()});
}

void Control_Appli()
{
    // Each stage sets Err.Etape before it runs, and that number fills "{step}" in the message, so
    // an error report tells which stage failed (0 to 3).
    ErrorHandler Err(QStringLiteral("control appli: ({step}) : {text}"));
    DatabasePtr Db_Path;
    RecordsetPtr Rs_Path;
    RecordsetPtr Rs_Par;
    Err([&] {
        Err.Etape = 0;
        const QString Chemin_Path = Dossier_Parent_Courant();

        Err.Etape = 1;
        // The paths database is looked for in the parent of the current directory, without regard
        // to letter case; an empty result means it is not there.
        const QString Fichier_Path = Trouver_Fichier(Chemin_Path + QStringLiteral("dbpath.mdb"));
        if (Fichier_Path.isEmpty()) {
            MsgBox(TRAD(QStringLiteral("La base de données DBPATH.MDB est introuvable !")), vbCritical + vbOKOnly,
                   App.Title());
            End();
        }
        Db_Path = DBEngine().Workspaces(0).OpenDatabase(Fichier_Path);

        Err.Etape = 2;
        Rs_Path = Db_Path->OpenRecordset(QStringLiteral("TPATH"), dbOpenTable);
        // Seek works on the table's current index, so the primary key must be set first; Seek("=",
        // 2) then finds the row whose key is 2.
        Rs_Path->setIndex(QStringLiteral("PrimaryKey"));
        DBEngine().Idle(dbFreeLocks);

        Rs_Path->Seek(QStringLiteral("="), rt::Variant(2));
        if (!Rs_Path->NoMatch()) {
            // The folder and the file name are joined as they are, so TPATH_PATH must end with its
            // separator.
            const QString Nom_Base = Rs_Path->Fields(QStringLiteral("TPATH_PATH")).Value().text()
                + Rs_Path->Fields(QStringLiteral("TPATH_NOMMDB")).Value().text();
            // Fichier_Base keeps the raw path when no file matches, so an open failure names the
            // missing file.
            Base_Principale = DBEngine().Workspaces(0).OpenDatabase(Fichier_Base(Nom_Base));
            Chemin_Donnees = Rs_Path->Fields(QStringLiteral("TPATH_PATH")).Value().toString();
        } else {
            MsgBox(TRAD(QStringLiteral("Cette application ne peut pas fonctionner sans BARNIKS")), vbOKOnly,
                   App.Title());
            End();
        }

        // Row 1 is optional: without it, Chemin_Stock keeps its value, "" at start.
        Rs_Path->Seek(QStringLiteral("="), rt::Variant(1));
        if (!Rs_Path->NoMatch())
            Chemin_Stock = Rs_Path->Fields(QStringLiteral("TPATH_PATH")).Value().toString();

        Err.Etape = 3;
        // Without a main database, error 91 is raised at step 3 instead of a call through a null
        // pointer.
        if (!Base_Principale)
            rt::Raise(rt::ErrObjectNotSet);
        Rs_Par = Base_Principale->OpenRecordset(QStringLiteral("TPAR"), dbOpenTable);
        // Only major and minor are compared: 4 and 2 give "4.2"; the revision is ignored.
        const QString Version = QString::number(App.Major()) + QLatin1Char('.') + QString::number(App.Minor());
        // Read from the table's current record after the open.
        const rt::Variant Version_Base = Rs_Par->Fields(QStringLiteral("TPAR_Ver")).Value();
        // A version without value does not count as different.
        if (!Version_Base.isNull() && Version_Base.text() != Version) {
            MsgBox(TRAD(QStringLiteral("Ce programme est en version ")) + Version
                       + TRAD(QStringLiteral(" et la base de données en version ")) + Version_Base.text(),
                   vbOKOnly, App.Title());
            End();
        }
    });
}
