#pragma once
// Windows for the tests of the list tools: a main window (the first loaded
// form, an MDI frame) and a child window holding two lists, each a grid
// bound to its data control: the vehicles (no WHERE part) and the periodic
// works with their vehicle (a WHERE part of their own), as the vehicle
// window holds its list and its history.
#include "frame/Outils_Liste.h"

#include "platform/bound/data.h"
#include "platform/forms/forms.h"
#include "platform/grid/grid.h"

#include <QString>

namespace liststest {

using namespace forms;

inline const FormDef PrincipaleDesign = {
    "FPRINCIPALE", "Gestion des véhicules", 0, 0, 12000, 9000, {},
    {
        {"StatusBar", "PIC_STATUS", -1, "", "", 0, 0, 0, 375, -1, {{"Panels", 4}}},
    }};

class FPRINCIPALE : public MDIForm {
public:
    FPRINCIPALE() : MDIForm(PrincipaleDesign) {}
};

// The statements of the two lists.
inline const QString SqlVehicules = QStringLiteral("select * from TVEH order by TVEH_IMMAT");
inline const QString SqlTravaux = QStringLiteral(
    "SELECT TVEH_DETAIL.TVEH_DETAIL_Immat, TVEH.TVEH_MARQUE, TVEH_DETAIL.TVEH_DETAIL_TypTrav, "
    "TVEH_DETAIL.TVEH_DETAIL_DatVis, TVEH_DETAIL.TVEH_DETAIL_Period "
    "FROM TVEH_DETAIL LEFT JOIN TVEH ON TVEH_DETAIL.TVEH_DETAIL_Immat = TVEH.TVEH_IMMAT "
    "WHERE TVEH_DETAIL.TVEH_DETAIL_Period <> 0 "
    "ORDER BY TVEH_DETAIL.TVEH_DETAIL_Immat, TVEH_DETAIL.TVEH_DETAIL_TypTrav;");

inline const FormDef ListeDesign = {
    "FLISTE", "Fiches Véhicules", 0, 0, 11000, 7000, {{"MDIChild", true}},
    {
    //  kind     name           idx container caption left  top   width  height tab settings
        {"Data", "DBD_TVEH",    -1, "",       "",     0,    0,    1200,  300,   -1, {{"Visible", false}}},
        {"Data", "DBD_TRAVAUX", -1, "",       "",     0,    0,    1200,  300,   -1, {{"Visible", false}}},
        {"Grid", "DBG_Liste",   -1, "",       "",     120,  120,  10500, 3000,  0,
            {{"DataSource", "DBD_TVEH"}, {"ToolTipText", "Véhicules"}}},
        {"Grid", "DBG_TRAVAUX", -1, "",       "",     120,  3300, 10500, 3000,  1,
            {{"DataSource", "DBD_TRAVAUX"}, {"ToolTipText", "Travaux"}}},
    }};

struct Colonne {
    const char* titre;
    const char* champ; // "" : the column shows no field
    int type;
};

class FLISTE : public Form {
public:
    FLISTE() : Form(ListeDesign)
    {
        DBG_Liste.on(&grid::Grid::RightClick, [this](int ClickType, int Col, int Row, int MouseX, int MouseY) {
            Clic_Droit_Grille(*this, DBG_Liste, DBD_TVEH, ClickType, Col, Row, MouseX, MouseY);
        });
        DBG_Liste.on(&grid::Grid::Click, [this](int, int) { Marque_Colonne(DBG_Liste); });
    }

    Ctl<bound::Data> DBD_TVEH {this, "DBD_TVEH"};
    Ctl<bound::Data> DBD_TRAVAUX {this, "DBD_TRAVAUX"};
    Ctl<grid::Grid> DBG_Liste {this, "DBG_Liste"};
    Ctl<grid::Grid> DBG_TRAVAUX {this, "DBG_TRAVAUX"};

    // The database the lists open (set by the test before the load).
    static inline QString Base;

protected:
    void Form_Load() override
    {
        colonnes(DBG_Liste, {{"Immatriculation", "TVEH_IMMAT", grid::CellTypeEdit},
                             {"Marque", "TVEH_MARQUE", grid::CellTypeStaticText},
                             {"Client", "TVEH_CODCLI", grid::CellTypeComboBox},
                             {"Editer ?", "TVEH_EDIT", grid::CellTypeCheckBox},
                             {"Site", "", grid::CellTypeStaticText}});
        colonnes(DBG_TRAVAUX, {{"Immatriculation", "TVEH_DETAIL_Immat", grid::CellTypeEdit},
                               {"Marque", "TVEH_MARQUE", grid::CellTypeStaticText},
                               {"Travaux", "TVEH_DETAIL_TypTrav", grid::CellTypeEdit},
                               {"Dernière visite", "TVEH_DETAIL_DatVis", grid::CellTypeDate},
                               {"Période", "TVEH_DETAIL_Period", grid::CellTypeInteger}});
        DBD_TVEH->setDatabaseName(Base);
        DBD_TVEH->setRecordSource(SqlVehicules);
        DBD_TRAVAUX->setDatabaseName(Base);
        DBD_TRAVAUX->setRecordSource(SqlTravaux);
    }

private:
    static void colonnes(grid::Grid* g, std::initializer_list<Colonne> cols)
    {
        g->setMaxCols(int(cols.size()));
        int c = 0;
        for (const Colonne& col : cols) {
            ++c;
            g->setCol(c);
            g->setDataField(QString::fromUtf8(col.champ));
            g->SetText(c, 0, QString::fromUtf8(col.titre));
            g->setRow(-1);
            g->setCellType(col.type);
            g->setLock(true);
            g->setColWidth(14);
        }
    }
};

} // namespace liststest
