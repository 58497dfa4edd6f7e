/*
 * Builds the text of the reminders window's due-visit query for a reference date, so tests can run
 * that exact statement. It picks each vehicle detail whose visit date plus its period in months
 * falls before the reference, skips zero periods, and joins each detail to its vehicle.
 */
#pragma once
// The reminders window's due-visit statement, word for word, for a
// reference date.
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"

#include <QDate>
#include <QString>

namespace daotest {

inline QString dueStatement(const QDate& reference)
{
    // The date is placed between # signs, month first: 5 March 2024 gives #03/05/2024#.
    return QStringLiteral("SELECT DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]) AS DatePrev, TVEH_DETAIL.TVEH_DETAIL_PERIOD, TVEH_DETAIL.TVEH_DETAIL_DATVIS, ")
        + QStringLiteral("TVEH.TVEH_MARQUE,TVEH.TVEH_IMMAT, TVEH.TVEH_EDIT, TVEH.TVEH_CODCLI, TVEH_DETAIL.TVEH_DETAIL_TypTrav ")
        + QStringLiteral("FROM TVEH_DETAIL LEFT JOIN TVEH ON TVEH_DETAIL.TVEH_DETAIL_Immat = TVEH.TVEH_IMMAT ")
        + QStringLiteral("WHERE (((DateAdd('m',[TVEH_DETAIL_PERIOD],[TVEH_DETAIL_DATVIS]))<#")
        + rt::Format(rt::Variant::fromDate(reference), QStringLiteral("mm/dd/yyyy"))
        + QStringLiteral("#)) AND [TVEH_DETAIL_PERIOD]<> 0 ")
        + QStringLiteral("ORDER BY TVEH.TVEH_CODCLI, TVEH.TVEH_IMMAT, TVEH_DETAIL.TVEH_DETAIL_TypTrav;");
}

} // namespace daotest
