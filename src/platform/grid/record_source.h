#pragma once
// What the bound rows of the grid use of their data control's recordset,
// all in one place: its fields, the number of its records, records read in
// blocks by position and records written, the recordset's own current
// record put back each time. A data control without a recordset has no
// field and no record.
#include "platform/runtime/variant.h"

#include <QString>
#include <utility>
#include <vector>

namespace bound {
class Data;
}

namespace grid {

class RecordSource {
public:
    explicit RecordSource(bound::Data* data);

    bool isOpen() const;
    struct Field {
        QString name;
        int type; // dao DataTypeEnum
    };
    std::vector<Field> fields() const;
    // The number of records: a short recordset by moving through it; a
    // longer one counted by the database on the same source so that its
    // records need not be read now; else by reaching the last record.
    long count() const;
    // A record is being added through the data control.
    bool adding() const;
    // Records can be read now: no edit under way (moving would drop it) and
    // the current record was not just deleted (its place would be lost).
    bool readable() const;

    struct Block {
        // For each record read, the values of the fields asked for (Null for
        // -1); an empty list for a record that could not be read.
        std::vector<std::vector<rt::Variant>> records;
        // Records asked for that the recordset no longer has.
        long missing = 0;
    };
    // Reads `n` records from position `first` (0-based).
    Block read(long first, int n, const std::vector<int>& fields) const;
    // Writes field values (by field index) into the record at `position`, or
    // into a new record when `position` is -1; returns the position of the
    // record written (-1 when unknown). Errors pass on, the edit cancelled.
    long write(long position, const std::vector<std::pair<int, rt::Variant>>& values);
    // The position of the record added or changed last, -1 when unknown.
    long lastModifiedPosition() const;

private:
    bound::Data* data_;
};

} // namespace grid
