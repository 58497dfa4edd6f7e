#pragma once
// Reading a report's records through the database layer: the report's
// tables at their locations, the links between them, the formulas and field
// sources compiled against them, and the current rows that formulas see.
#include "platform/dao/dao.h"
#include "platform/report/formula.h"
#include "platform/report/report.h"

#include <QHash>
#include <map>
#include <vector>

namespace report::detail {

using Row = std::vector<rt::Variant>;

struct TableData {
    QString name;                 // as the report names it
    QString file;                 // the database file, resolved
    dao::DatabasePtr db;
    QStringList fields;           // as the table definition spells them
    std::vector<int> types;       // dao::DataTypeEnum of each field
    QHash<QString, int> fieldIndex; // upper-cased name -> index
    int parent = -1;              // the table this one is linked from
    int parentField = -1;         // the field of the parent
    int linkField = -1;           // the field of this table
    int orderField = -1;
    int list = -1;                // the list table whose rows this one follows (itself for a list table), -1: one per record
    QHash<QString, std::vector<Row>> cache; // link value -> rows
};

// A report made ready to run: databases open, names checked, formulas
// compiled. Closes its databases when destroyed.
class Prepared final : public formula::Resolver, public formula::Context {
public:
    explicit Prepared(Report& report);
    ~Prepared() override;

    Report& report;
    std::vector<TableData> tables;
    std::vector<formula::Expression> formulas;
    formula::Expression selection;
    QHash<const FieldObject*, formula::Expression> fieldSources;
    QHash<const ListObject*, std::vector<formula::Expression>> columnSources;
    QHash<const ListObject*, int> listTables;

    // The records of the first table that the selection keeps, in table
    // order. Each is made current (with its linked rows) by setRecord.
    std::vector<Row> records();
    void setRecord(const Row* record);
    // The rows of a list's table for the current record.
    std::vector<Row> listRows(int table);
    // Makes a row of a list table current, with the rows linked to it.
    void setListRow(int table, const Row* row);

    // Resolver
    std::optional<formula::FieldRef> field(const QString& table, const QString& field, bool* tableFound) const override;
    int formula(const QString& name) const override;
    // Context. A formula's value is worked out once for the current rows:
    // formulas that name the same formula many times cost its work once.
    rt::Variant fieldValue(const formula::FieldRef& ref) const override;
    rt::Variant formulaValue(int index) const override;

private:
    std::vector<const Row*> current_;
    std::map<QString, dao::DatabasePtr> databases_;
    // Tables and formula fields by their names without letter case.
    QHash<QString, int> tableIndex_;
    QHash<QString, int> formulaIndex_;
    // The formulas' values for the current rows: a value holds while its
    // generation is the current one, which each change of rows moves on.
    struct Memo {
        rt::Variant value;
        quint64 generation = 0;
    };
    mutable std::vector<Memo> values_;
    quint64 generation_ = 1;

    void openTables();
    void compile();
    void checkFormulaCycles() const;
    std::vector<Row> readRows(int table, const QString& where);
    const std::vector<Row>& linkedRows(int table);
    void loadLinked(int listOwner);
};

} // namespace report::detail
