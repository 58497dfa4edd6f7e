#include "frame/Appel_Calendrier.h"

#include "frame/DECLARE.h"
#include "frame/F_CALENDAR.h"
#include "frame/F_CALENDAR2.h"

#include "platform/forms/forms.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"

#include <QCalendarWidget>
#include <QLocale>

namespace {

// Shows a picker modally. When that fails, the picker may have stayed
// loaded half-way: it is unloaded, so that the next request loads it afresh
// (with its own target). Returns false when showing it failed.
bool Afficher(forms::Form& Selecteur)
{
    if (rt::ResumeNext([&] { Selecteur.Show(forms::vbModal); }))
        return true;
    rt::ResumeNext([&] {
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

QDate Date_Du_Calendrier(const rt::Variant& v)
{
    QDate d;
    if (v.isDate())
        d = v.toDate();
    else if (v.isString() && rt::IsDate(v))
        d = rt::CDate(v).toDate();
    if (!d.isValid())
        rt::Raise(380, QStringLiteral("Valeur de propriété non valide"));
    return d;
}

void Preparer_Calendrier(QCalendarWidget& cal)
{
    cal.setLocale(QLocale(QLocale::French, QLocale::France));
    cal.setFirstDayOfWeek(Qt::Monday);
    cal.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal.setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
}

std::vector<QWidget*> Widgets_Du_Calendrier(QCalendarWidget& cal)
{
    std::vector<QWidget*> out;
    for (QWidget* w : cal.findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            out.push_back(w);
    return out;
}

} // namespace calendrier
