#include "frame/Appel_Calendrier.h"

#include "frame/DECLARE.h"
#include "frame/F_CALENDAR.h"
#include "frame/F_CALENDAR2.h"

#include "platform/forms/forms.h"
#include "platform/forms/properties.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTableView>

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

// ---------------------------------------------------------------------------
// The calendar controls
// ---------------------------------------------------------------------------

Controle_Calendrier::Controle_Calendrier(const QString& kind) : forms::Control(kind)
{
    cal_ = new QCalendarWidget;
    cal_->setLocale(QLocale(QLocale::French, QLocale::France));
    cal_->setFirstDayOfWeek(Qt::Monday);
    cal_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal_->setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
    // The keys and the focus of the calendar's parts are the control's.
    for (QWidget* w : cal_->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            watch(w);
    QObject::connect(cal_, &QCalendarWidget::clicked, cal_, [this](QDate d) { Jour_Clique(d); });
}

QWidget* Controle_Calendrier::focusWidget() const
{
    if (!cal_)
        return nullptr;
    if (auto* view = cal_->findChild<QTableView*>())
        return view;
    return cal_;
}

rt::Variant Controle_Calendrier::Value() const
{
    return rt::Variant::fromDate(cal_->selectedDate());
}

void Controle_Calendrier::setValue(const rt::Variant& v)
{
    const QDate d = Date_Du_Calendrier(v);
    cal_->setSelectedDate(d);
    cal_->setCurrentPage(d.year(), d.month());
}

namespace {
const forms::PropertyTable<Controle_Calendrier> Proprietes_Calendrier = {
    {"Value", &Controle_Calendrier::Value, &Controle_Calendrier::setValue},
    {"Day", [](const Controle_Calendrier& c) { return rt::Variant(c.calendarWidget()->selectedDate().day()); }},
    {"Month", [](const Controle_Calendrier& c) { return rt::Variant(c.calendarWidget()->selectedDate().month()); }},
    {"Year", [](const Controle_Calendrier& c) { return rt::Variant(c.calendarWidget()->selectedDate().year()); }},
};
} // namespace

const forms::PropertyLookup* Controle_Calendrier::kindProperties() const
{
    return &Proprietes_Calendrier;
}

} // namespace calendrier
