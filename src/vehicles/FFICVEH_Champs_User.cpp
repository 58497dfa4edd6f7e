// The vehicle window: the user-defined fields. Their labels are parameters
// of the suite; a field with a label (blanks count as one) is listed and
// shown under it, the others are hidden. Fields 16 to 22 are never shown.
#include "vehicles/FFICVEH.h"

#include "frame/DECLARE.h"

#include "platform/runtime/errors.h"

void FFICVEH::Init_Champs_User()
{
    Lib_User.fill(QString());
    dao::RecordsetPtr Parametres = Base_Principale->OpenRecordset(QStringLiteral("TPAR"), dao::dbOpenTable);
    if (!Parametres->Eof()) {
        dao::Fields& Champs = Parametres->FieldsCollection();
        for (int i = 1; i <= 15; ++i) {
            const QString Nom = QStringLiteral("TPAR_AFFUSER%1_LIB").arg(i);
            if (!Champs.Contains(Nom))
                continue; // a parameter the table lacks: the field is not in use
            const rt::Variant v = Champs[Nom].Value();
            if (!v.isNull() && !v.text().isEmpty())
                Lib_User[size_t(i)] = v.text();
        }
    }
    Parametres->Close();

    grid::Grid* Liste = DBG_Liste;
    for (int i = 1; i <= 15; ++i) {
        Liste->setCol(4 + i);
        Liste->setColHidden(true);
        if (!Lib_User[size_t(i)].isEmpty()) {
            Liste->SetText(4 + i, 0, Lib_User[size_t(i)]);
            Liste->setColHidden(false);
        }
    }
    Liste->widget()->update();

    for (int i = 1; i <= 15; ++i) {
        const bool Utilise = !Lib_User[size_t(i)].isEmpty();
        CTL_USER(i)->setCaption(QString::number(i) + QStringLiteral(" - ") + Lib_User[size_t(i)]);
        CTX_USER(i)->setVisible(Utilise);
        CTL_USER(i)->setVisible(Utilise);
    }
}
