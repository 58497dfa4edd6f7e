/*
 * Adds the vehicle table's note fields when they are missing. Patch_Structure looks up TVEH and
 * tests each field name. For a missing field it runs each step of the field's creation under
 * ResumeNext, so a failed step does not stop the next one. Failures are gathered into Patch_Erreur
 * and every attempted field into Journal_Patch, and one message follows.
 */
#include "frame/M_PATCH_VEH.h"

#include "frame/DECLARE.h"

#include "platform/dao/dao.h"
#include "platform/forms/errors.h"
#include "platform/runtime/errors.h"

using namespace dao;
using forms::ResumeNext;

QString Journal_Patch;
bool Patch_Erreur = false;

bool Patch_Structure()
{
    bool Resultat = false;
    if (!Base_Principale)
        return false;

    TableDefPtr Td;
    ResumeNext([&] { Td = Base_Principale->TableDefsCollection()[QStringLiteral("TVEH")]; });
    if (!Td)
        return false;

    const QString Champs[] = {QStringLiteral("TVEH_Note1"), QStringLiteral("TVEH_Note2")};
    for (const QString& Nom : Champs) {
        bool Trouve = false;
        ResumeNext([&] {
            Fields& Liste = Td->FieldsCollection();
            for (int i = 0; i < Liste.Count() && !Trouve; ++i)
                Trouve = Liste[i].Name() == Nom; // letter case included
        });
        if (Trouve)
            continue;

        bool Echec = false;
        FieldPtr Fld;
        Echec |= !ResumeNext([&] { Fld = Td->CreateField(Nom); });
        // Without a field object, each statement on it fails as on an unset object.
        auto Champ = [&]() -> Field& {
            // If CreateField failed, every later step fails here too, so Echec ends up true.
            if (!Fld)
                rt::Raise(rt::ErrObjectNotSet);
            return *Fld;
        };
        Echec |= !ResumeNext([&] { Champ().setType(dbText); });
        Echec |= !ResumeNext([&] { Champ().setSize(100); });
        Echec |= !ResumeNext([&] { Champ().setAllowZeroLength(true); });
        Echec |= !ResumeNext([&] { Champ().setDefaultValue(QString()); });
        Echec |= !ResumeNext([&] {
            Champ();
            Td->FieldsCollection().Append(Fld);
        });

        // A missing field counts as done even when a step failed. In that case the message tells
        // users to quit rather than restart.
        Resultat = true;
        QString Table;
        ResumeNext([&] { Table = Td->Name(); });
        Journal_Patch += QStringLiteral("- Ajout champ ") + Nom + QStringLiteral(" - Table : ") + Table;
        // A line break comes only after TVEH_Note1. When both fields are added the journal has two
        // lines; when only TVEH_Note2 is added it has one line with no break.
        if (Nom == Champs[0])
            Journal_Patch += QStringLiteral("\r\n");
        if (Echec)
            Patch_Erreur = true;
    }

    if (Resultat) {
        const QString CrLf = QStringLiteral("\r\n");
        QString Texte;
        // Journal_Patch and Patch_Erreur are only added to here, never cleared.
        if (Patch_Erreur)
            Texte = QStringLiteral("Une mise à jour de structure doit être effectuée.") + CrLf + Journal_Patch + CrLf
                + QStringLiteral("Cela impose que tous les utilisateurs quittent KESTRAMO...");
        else
            Texte = QStringLiteral("Une mise à jour de structure des données a été effectuée.") + CrLf + Journal_Patch
                + CrLf + CrLf + QStringLiteral("L'application doit être redémarrée...");
        forms::MsgBox(Texte, forms::vbOKOnly, forms::App.Title());
    }
    return Resultat;
}
