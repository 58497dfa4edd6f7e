#pragma once
// The release-notes window: the revisions of one module of the suite, newest
// first, each with its date and its note lines, read from the suite's
// release-notes database. The module is the one named on the program's
// command line ("/5": module 5), or NumAppli when the command line is empty.
#include "platform/bound/data.h"
#include "platform/forms/forms.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace dao {
class Recordset;
}

class F_EVOLUTION : public forms::Form {
public:
    F_EVOLUTION();

    forms::Ctl<forms::TextBox> CTX_EVOLUTION {this, "CTX_EVOLUTION"};
    forms::Ctl<bound::Data> DBD_evolution {this, "DBD_evolution"};
    forms::Ctl<bound::Data> DBD_Modules {this, "DBD_Modules"};

    // The module whose notes are shown (set while the window loads).
    int16_t vNumAppli = 0;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;

private:
    // False when the command line gave no usable module number, or the
    // release-notes database is missing: nothing is read.
    bool Module_Lu = false;
};

// Shows the release notes modally (the "Informations" menu sets NumAppli to
// 10 first).
void Afficher_Evolutions();

// The release-notes database of the suite.
QString Chemin_Evolutions();

// The module number that a command line gives: every "/" removed and the
// blanks around dropped, what remains must be a whole number from 0 to
// 32767; nothing otherwise.
std::optional<int16_t> Numero_Module_Commande(const QString& commande);

// The listing of the notes from the current row of `rs` (fields "Revision",
// "Date", "Detail") to its end: for each new revision a line of 72 "-", the
// line "Révision " number, a tab and the date (dd/mm/yyyy) in parentheses,
// another line of 72 "-"; then each note line trimmed of its blanks,
// followed by an empty line. Lines end with CR LF.
QString Texte_Evolutions(dao::Recordset& rs);
