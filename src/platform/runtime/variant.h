#pragma once
// The platform's Variant: Empty, Null, 16/32-bit integers, double, date,
// text and boolean, with the platform's conversion rules. Dates are held as
// the platform's serial number (days since 30/12/1899, time as fraction).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace rt {

enum class VarType { Empty = 0, Null = 1, Integer = 2, Long = 3, Double = 5, Date = 7, String = 8, Boolean = 11 };

class Variant {
public:
    Variant() = default;                  // Empty
    Variant(int16_t v);                   // Integer
    Variant(int v);                       // Long
    Variant(int64_t v);                   // Long when it fits, else Double
    Variant(double v);                    // Double
    Variant(bool v);                      // Boolean
    Variant(const QString& v);            // String
    Variant(const char* v);               // String (UTF-8)

    static Variant Null();
    static Variant fromDateSerial(double serial);
    static Variant fromDate(const QDate& d);
    static Variant fromDateTime(const QDateTime& dt);

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isString() const { return type_ == VarType::String; }
    bool isDate() const { return type_ == VarType::Date; }
    bool isBool() const { return type_ == VarType::Boolean; }
    bool isNumber() const; // Integer, Long, Double

    // Conversions as CStr, CDbl, CLng, CInt, CBool, CDate: Null raises 94,
    // text that does not convert raises 13, out of range raises 6.
    QString toString() const;
    double toDouble() const;
    int32_t toLong() const;
    int16_t toInt() const;
    bool toBool() const;
    double toDateSerial() const;
    QDateTime toDateTime() const;
    QDate toDate() const;

    // Text of the value for display: Null and Empty give "".
    QString text() const { return isNull() || isEmpty() ? QString() : toString(); }

    // Same type and same value (Null equals Null here): for tests and caches.
    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }

private:
    VarType type_ = VarType::Empty;
    union {
        int32_t i;
        double d;
        bool b;
    } v_ {0};
    QString s_;
};

// Serial numbers of dates.
double toSerial(const QDateTime& dt);
double toSerial(const QDate& d);
QDateTime fromSerial(double serial);

} // namespace rt
