#pragma once
// The data control: opens a recordset on a database file from a statement or
// a table name, keeps a current record, and carries values between that
// record and the controls bound to it.
//
// Bound controls are clients of the data control. When the current record
// changes (a move of the recordset, a find, a new record, a cancelled edit,
// a refresh) the clients are told and show the new record; their changed
// values are written back into the record (Edit, fields, Update) before the
// record is left, when UpdateRecord is called, or when the program calls
// Update on the control's recordset itself. The Validate event comes first
// and may cancel the move or the saving; Reposition follows each move.
//
// The recordset handed out by `Recordset()` is the control's own view of the
// dynaset: every call goes to the real recordset, and the moves and updates
// made through it are seen by the control and its clients.
//
// Bound controls: the text boxes, combo boxes and check boxes of the form
// whose DataSource names the data control and whose DataField names a field
// (or those given to bindControl()), and the clients (the grid) that name it
// as their DataSource or were added with addClient().
#include "platform/bound/field_value.h"
#include "platform/dao/dao.h"
#include "platform/forms/control.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace bound {

class Data;

// The actions the Validate event reports.
enum DataActionEnum : int {
    vbDataActionCancel = 0,
    vbDataActionMoveFirst = 1,
    vbDataActionMovePrevious = 2,
    vbDataActionMoveNext = 3,
    vbDataActionMoveLast = 4,
    vbDataActionAddNew = 5,
    vbDataActionUpdate = 6,
    vbDataActionDelete = 7,
    vbDataActionFind = 8,
    vbDataActionBookmark = 9,
    vbDataActionClose = 10,
    vbDataActionUnload = 11,
};

enum RecordsetTypeEnum : int { vbRSTypeTable = 0, vbRSTypeDynaset = 1, vbRSTypeSnapShot = 2 };

// Something bound to a data control. Every member has a harmless default.
class DataClient {
public:
    virtual ~DataClient() = default;
    // A new recordset was opened (Refresh), or the recordset was closed.
    virtual void dataReloaded(Data&) {}
    // The current record changed, or its values must be shown again.
    virtual void dataMoved(Data&) {}
    // A record was written through the control (added: a new record).
    virtual void dataRecordWritten(Data&, bool /*added*/) {}
    // The current record was deleted through the control.
    virtual void dataRecordDeleted(Data&) {}
    // The client holds a changed value for the current record.
    virtual bool dataHasChanges(const Data&) const { return false; }
    // Writes the client's changed values into the fields of `rs`, whose
    // current record is being edited or added.
    virtual void dataWriteFields(Data&, dao::Recordset& /*rs*/) {}
    // The changes were written or dropped: no more changes pending.
    virtual void dataChangesDone(Data&) {}
    // The data control found this client by its DataSource name.
    virtual void dataAttach(Data& d);
};

class Data : public QObject, public forms::Control {
    Q_OBJECT
public:
    Data();
    ~Data() override;

    QString DatabaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);
    QString RecordSource() const { return recordSource_; }
    void setRecordSource(const QString& source) { recordSource_ = source; }
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool Exclusive() const { return exclusive_; }
    void setExclusive(bool on) { exclusive_ = on; }
    QString Connect() const { return connect_; }
    void setConnect(const QString& c) { connect_ = c; }
    int RecordsetType() const { return recordsetType_; }
    void setRecordsetType(int type) { recordsetType_ = type; }
    int Options() const { return options_; }
    void setOptions(int options) { options_ = options; }
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    int EOFAction() const { return eofAction_; }
    void setEOFAction(int a) { eofAction_ = a; }
    int BOFAction() const { return bofAction_; }
    void setBOFAction(int a) { bofAction_ = a; }

    // Opens (again) the database named by DatabaseName when needed and the
    // recordset of RecordSource on it; moves to the first record; every
    // client shows it. On failure the error is raised and the control keeps
    // the recordset it had.
    void Refresh();

    // The recordset as the program uses it (nullptr before the first
    // Refresh). On a form, the control opens its recordset by itself once
    // the form is loaded, when DatabaseName and RecordSource are set.
    dao::RecordsetPtr Recordset() const;
    // Makes `rs` the control's recordset (the clients show its first record).
    void setRecordset(const dao::RecordsetPtr& rs);
    // The database the control opened (nullptr before the first Refresh).
    dao::DatabasePtr Database() const { return db_; }

    // Writes the changed values of the bound controls into the current
    // record (the pending new record when adding). No Validate event.
    void UpdateRecord();
    // Shows the current record again in every bound control; pending
    // changes of the controls are dropped.
    void UpdateControls();

    // Moves the current record to the 0-based position, as a bound control
    // does when the user moves: Validate, the changes saved, the move,
    // Reposition. Returns false when the move was cancelled or impossible.
    bool moveTo(long position);
    // The current record's 0-based position, -1 when there is none.
    long currentPosition() const;

    // The recordset without the control's notices, for clients that read
    // other records and put the current one back.
    dao::Recordset* rawRecordset() const { return rs_.get(); }

    // True while the current record has changes pending in a client.
    bool hasPendingChanges() const;

    // Events.
    std::function<void()> Reposition;
    std::function<void(int& Action, int& Save)> Validate;
    std::function<void(int DataErr, int& Response)> Error;

    // Clients (not owned). A client removes itself before it is destroyed.
    void addClient(DataClient* c);
    void removeClient(DataClient* c);
    // Binds a text box, combo box or check box by its DataField, besides
    // those of the form that name this control as their DataSource.
    void bindControl(forms::Control* c);
    void unbindControl(forms::Control* c);

    // --- control ------------------------------------------------------------
    bool canFocus() const override { return false; }
    const forms::PropertyLookup* kindProperties() const override;
    // By name, the control's (not the QObject's).
    using forms::Control::property;
    using forms::Control::setProperty;
    rt::Variant defaultValue() const override { return Caption(); }
    void setDefaultValue(const rt::Variant& v) override { setCaption(v.text()); }
    void designDone() override;
    void afterFormLoad() override;
    void detach() override;

    // --- used by the control's recordset view -------------------------------
    // Before the current record is left for `action`: Validate, then the
    // changes written. Returns false when the move must not happen.
    bool beforeLeave(int action);
    // After a move: clients shown the new record, Reposition.
    void afterMove();
    // Before the program's Update on the current record: the changes of the
    // clients are written into the fields.
    void beforeUpdate();
    void afterUpdate(bool added);
    void afterDelete();
    void afterCancel();
    void afterRequery();

private:
    void notifyReloaded();
    // Every client is told (`notice`: dataReloaded or dataMoved) and drops
    // its pending changes, the bound controls show the current record;
    // then Reposition.
    void showRecord(void (DataClient::*notice)(Data&));
    // Before a move: the pending changes saved, unless there are none.
    void writeChanges();
    // Writes the changes of the bound controls and clients into the current
    // record (Edit first when no edit is under way) and updates it; when
    // that fails, the edit of an existing record is cancelled. True when
    // the record was a new one.
    bool saveRecord();
    // After the current record was written: no changes pending, the clients
    // told; with `showAdded`, a new record (which stays current) is shown.
    void recordWritten(bool added, bool showAdded);
    void writeAll(dao::Recordset& rs);
    void changesDone();
    void showFields();
    bool fieldsChanged() const;
    void attachNamedClients();
    std::vector<forms::Control*> fieldControls() const;
    void autoOpen();
    void reportError(const rt::RuntimeError& e);

    QString databaseName_;
    QString recordSource_;
    QString caption_;
    QString connect_;
    bool readOnly_ = false;
    bool exclusive_ = false;
    int eofAction_ = 0;
    int bofAction_ = 0;
    bool autoOpenPending_ = false;
    bool refreshed_ = false;
    std::vector<forms::Control*> bound_;
    int recordsetType_ = vbRSTypeDynaset;
    int options_ = 0;
    dao::DatabasePtr db_;
    QString dbOpenedName_;
    dao::RecordsetPtr rs_;   // the real recordset
    dao::RecordsetPtr view_; // what Recordset() hands out
    std::vector<DataClient*> clients_;
    int busy_ = 0;
};

// The recordset of a data control for a statement that uses it: run-time
// error 91 when there is no control or the control has no recordset (its
// database could not be opened), never a null pointer.
dao::RecordsetPtr recordsetOf(const Data* data);

// Registers the kind "Data" with the form run time (done once, also when
// the data control's code is linked in).
void registerDataKind();

} // namespace bound
