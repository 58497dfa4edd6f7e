// Form services of the application module and the entry-field conventions.
#include "frame/APPLI.h"
#include "frame/SAISIE.h"
#include "frame/TRAD.h"

#include "platform/forms/forms.h"
#include "platform/runtime/errors.h"

using forms::Control;

namespace {

// A Null or unreadable value counts as false.
bool Vrai(const rt::Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return false;
    bool b = false;
    // A toBool that raises is stopped by ResumeNext, which returns false, and the value counts as
    // false.
    if (!forms::ResumeNext([&] { b = v.toBool(); }))
        return false;
    return b;
}

// Only a control bound to a field (non-empty DataField) with its DataChanged flag set counts as
// modified; unbound controls never do.
bool Modifie_Lie(Control* c)
{
    return !c->DataField().isEmpty() && c->DataChanged();
}

} // namespace

// True at the first control with unsaved input: a bound text box, combo or check box that changed,
// or a grid whose ChangeMade reads true; other kinds of control are not checked.
bool Saisie_En_Cours(forms::Form& Frm)
{
    for (Control* c : Frm.Controls()) {
        if (c->isKind(QStringLiteral("TextBox")) || c->isKind(QStringLiteral("DBCombo"))
            || c->isKind(QStringLiteral("ComboBox")) || c->isKind(QStringLiteral("CheckBox"))) {
            if (Modifie_Lie(c))
                return true;
        } else if (c->isKind(QStringLiteral("Grid")) || c->isKind(QStringLiteral("vaSpread"))) {
            if (Vrai(c->property(QStringLiteral("ChangeMade"))))
                return true;
        }
    }
    return false;
}

void Init_Base_Form(forms::Form& Frm, const QString& Base)
{
    for (Control* c : Frm.Controls()) {
        // Each Data control of the form is pointed at Base before the form is translated.
        if (c->isKind(QStringLiteral("Data")))
            c->setProperty(QStringLiteral("DatabaseName"), rt::Variant(Base));
    }
    Traduit_Feuille(Frm);
}

void Selection_Texte()
{
    forms::TextBox* Boite = nullptr;
    // When the active control is not a text box, the cast yields null and nothing is selected.
    forms::ResumeNext([&] { Boite = dynamic_cast<forms::TextBox*>(forms::Screen.ActiveControl()); });
    if (!Boite)
        return;
    // Start and length are guarded apart, so a failing SelStart still lets SelLength run.
    forms::ResumeNext([&] { Boite->setSelStart(0); });
    forms::ResumeNext([&] { Boite->setSelLength(int(Boite->Text().size())); });
}

void Libere_RowSource(forms::Form& frm)
{
    std::vector<Control*> Liste;
    // The controls are copied first; then each RowSource is cleared under its own guard, so one
    // failing control does not stop the others.
    forms::ResumeNext([&] {
        for (Control* c : frm.Controls())
            Liste.push_back(c);
    });
    for (Control* c : Liste) {
        forms::ResumeNext([&] {
            if (c->isKind(QStringLiteral("DBCombo")) || c->isKind(QStringLiteral("DBList")))
                c->setProperty(QStringLiteral("RowSource"), rt::Variant());
        });
    }
}

bool Entree_Suivant(int& Touche)
{
    // Only Enter is handled: the key is zeroed so the control does not act on it, and a Tab moves
    // the focus on; returns true then, false for any other key.
    if (Touche != forms::vbKeyReturn)
        return false;
    Touche = 0;
    forms::SendKeys(QStringLiteral("{TAB}"));
    return true;
}
