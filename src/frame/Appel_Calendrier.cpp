#include "frame/Appel_Calendrier.h"

#include "frame/DECLARE.h"
#include "frame/F_CALENDAR.h"
#include "frame/F_CALENDAR2.h"

#include "platform/forms/forms.h"
#include "platform/runtime/errors.h"

namespace {

// Shows a picker modally. When that fails, the picker may have stayed
// loaded half-way: it is unloaded, so that the next request loads it afresh
// (with its own target). Returns false when showing it failed.
bool Afficher(forms::Form& Selecteur)
{
    if (forms::ResumeNext([&] { Selecteur.Show(forms::vbModal); }))
        return true;
    forms::ResumeNext([&] {
        if (Selecteur.isLoaded())
            Selecteur.Unload();
    });
    return false;
}

} // namespace

void Appel_Calendrier()
{
    if (Type_Calendrier != 0) {
        Afficher(forms::instance<F_CALENDAR2>());
        return;
    }
    if (!Afficher(forms::instance<F_CALENDAR>()))
        Afficher(forms::instance<F_CALENDAR2>());
}

namespace calendrier {

namespace {

// The target: the active control of the application's active form. Raises 91
// when there is no active form or it has no active control.
forms::Control& Cible_Active(forms::Form*& AF)
{
    AF = forms::Screen.ActiveForm();
    if (!AF)
        rt::Raise(rt::ErrObjectNotSet);
    forms::Control* c = AF->ActiveControl();
    if (!c)
        rt::Raise(rt::ErrObjectNotSet);
    return *c;
}

void Placer_Pres_De(forms::Form& Selecteur, const forms::Control& Cible, const forms::Form& AF)
{
    int X = Cible.Left() + Cible.Width();
    int Y = Cible.Top();
    // Through the containers (frames, picture boxes, tab controls) up to the
    // form, whose own position comes last.
    for (const forms::Control* C = Cible.Container(); C; C = C->Container()) {
        Y += C->Top();
        X += C->Left();
    }
    Y += AF.Top();
    X += AF.Left();

    if (Y + Selecteur.Height() > forms::Screen.Height())
        Y = Y - Selecteur.Height() + Cible.Height();
    Selecteur.setTop(Y);
    if (X + Selecteur.Width() > forms::Screen.Width())
        X = X - Selecteur.Width() - Cible.Width();
    Selecteur.setLeft(X);
}

} // namespace

forms::Control& Cible::Prendre(forms::Form& Selecteur)
{
    Oublier();
    forms::Form* AF = nullptr;
    forms::Control& C = Cible_Active(AF);
    ctl_ = &C;
    widget_ = C.widget();
    Placer_Pres_De(Selecteur, C, *AF);
    return C;
}

void Cible::Ecrire(const rt::Variant& Valeur) const
{
    if (ctl_ && widget_)
        ctl_->setDefaultValue(Valeur);
}

void Cible::Oublier()
{
    ctl_ = nullptr;
    widget_ = nullptr;
}

} // namespace calendrier
