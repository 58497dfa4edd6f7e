#pragma once
// Properties by name: one table per class of the properties it reads and
// writes by name (letter case ignored), each with its getter and its
// setter. A control's kind hands its table to the run time through
// kindProperties(); Control::property() and setProperty() look there first,
// then among the properties every control has, and raise 438 at the end.
//
//   const forms::PropertyTable<PictureBox> PictureBoxProperties = {
//       {"BorderStyle", &PictureBox::BorderStyle, &PictureBox::setBorderStyle}, // read and write
//       {"ScaleWidth", &PictureBox::ScaleWidth},                                // read only
//       {"Picture", nullptr, &PictureBox::setPicture},                          // write only
//       {"Height", &Control::Height,                                            // a setter of
//        [](PictureBox& p, const rt::Variant& v) { p.setHeight(int(v.toDouble() + 0.5)); }}, // its own
//   };
//
//   const forms::PropertyLookup* PictureBox::kindProperties() const { return &PictureBoxProperties; }
//
// A setter given as a member function receives the value converted to its
// parameter's type: a text (Null and Empty give ""), a Boolean, a Long (int or long)
// or a Double, with the platform's conversions and their errors; or the
// Variant itself. Names compare with rt::sameName.
#include "platform/forms/control.h"
#include "platform/runtime/names.h"
#include "platform/runtime/variant.h"

#include <QLatin1String>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <vector>

namespace forms {

namespace detail {

template <class T>
inline constexpr bool unsupportedPropertyType = false;

// A value by name in the type of a setter's parameter.
template <class T>
T propertyValue(const rt::Variant& v)
{
    if constexpr (std::is_same_v<T, rt::Variant>)
        return v;
    else if constexpr (std::is_same_v<T, QString>)
        return v.text();
    else if constexpr (std::is_same_v<T, bool>)
        return v.toBool();
    else if constexpr (std::is_same_v<T, double>)
        return v.toDouble();
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, long>)
        return v.toLong();
    else
        static_assert(unsupportedPropertyType<T>, "a setter of this type needs a function of its own");
}

} // namespace detail

template <class C>
struct Property {
    using Getter = std::function<rt::Variant(const C&)>;
    using Setter = std::function<void(C&, const rt::Variant&)>;

    // Any getter and setter (either may be empty).
    Property(const char* n, Getter read, Setter write = {}) : name(n), get(std::move(read)), set(std::move(write)) {}

    // Member functions of C or of a base class.
    template <class R, class B>
    Property(const char* n, R (B::*read)() const) : Property(n, getter(read))
    {
    }
    template <class R, class B, class A, class B2>
    Property(const char* n, R (B::*read)() const, void (B2::*write)(A)) : Property(n, getter(read), setter(write))
    {
    }
    template <class R, class B>
    Property(const char* n, R (B::*read)() const, Setter write) : Property(n, getter(read), std::move(write))
    {
    }
    template <class A, class B>
    Property(const char* n, std::nullptr_t, void (B::*write)(A)) : Property(n, Getter(), setter(write))
    {
    }

    QLatin1String name;
    Getter get;
    Setter set;

private:
    template <class R, class B>
    static Getter getter(R (B::*get)() const)
    {
        static_assert(std::is_base_of_v<B, C>, "a getter of another class");
        return [get](const C& c) { return rt::Variant((c.*get)()); };
    }
    template <class A, class B>
    static Setter setter(void (B::*set)(A))
    {
        static_assert(std::is_base_of_v<B, C>, "a setter of another class");
        return [set](C& c, const rt::Variant& v) { (c.*set)(detail::propertyValue<std::remove_cvref_t<A>>(v)); };
    }
};

// A table as the run time looks it up on a control.
class PropertyLookup {
public:
    virtual ~PropertyLookup() = default;
    virtual std::optional<rt::Variant> readOf(const Control& control, const QString& name) const = 0;
    virtual bool writeOf(Control& control, const QString& name, const rt::Variant& value) const = 0;
};

template <class C>
class PropertyTable : public PropertyLookup {
public:
    PropertyTable(std::initializer_list<Property<C>> properties) : properties_(properties) {}

    // The value of the property `name`; nothing when the table cannot read
    // it.
    std::optional<rt::Variant> read(const C& object, const QString& name) const
    {
        const Property<C>* p = find(name);
        if (!p || !p->get)
            return std::nullopt;
        return p->get(object);
    }

    // Sets the property `name`; false when the table cannot write it.
    bool write(C& object, const QString& name, const rt::Variant& value) const
    {
        const Property<C>* p = find(name);
        if (!p || !p->set)
            return false;
        p->set(object, value);
        return true;
    }

    // On a control of class C.
    std::optional<rt::Variant> readOf(const Control& control, const QString& name) const override
    {
        if constexpr (std::is_base_of_v<Control, C>)
            return read(static_cast<const C&>(control), name);
        else
            return std::nullopt;
    }
    bool writeOf(Control& control, const QString& name, const rt::Variant& value) const override
    {
        if constexpr (std::is_base_of_v<Control, C>)
            return write(static_cast<C&>(control), name, value);
        else
            return false;
    }

private:
    const Property<C>* find(const QString& name) const
    {
        for (const Property<C>& p : properties_)
            if (rt::sameName(name, p.name))
                return &p;
        return nullptr;
    }

    std::vector<Property<C>> properties_;
};

} // namespace forms
