/*
 * Implements the data control: Refresh opens the database and a recordset, and wraps the recordset
 * in a BoundRecordset view that Recordset() hands out. Every move through that view first calls
 * beforeLeave (Validate, then saving or dropping the pending changes), then runs the move, then
 * afterMove, which tells the clients, shows the fields and raises Reposition. The counter busy_,
 * held by Busy, stops notices that arise while a round is already running. Opening is deferred
 * from designDone to afterFormLoad, or to the first Recordset() call.
 */
#include "platform/bound/data.h"

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/properties.h"
#include "platform/forms/services.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/names.h"

#include <algorithm>

namespace bound {

namespace {

// The control's view of its recordset: each call goes to the real one; moves
// and updates made through it reach the control, so that its bound
// controls keep up with the current record.
class BoundRecordset : public dao::Recordset {
public:
    // data_ is a QPointer, so once the control is destroyed mine() returns null and the view keeps
    // forwarding calls without notices.
    BoundRecordset(dao::RecordsetPtr inner, Data* data)
        : in_(std::move(inner))
        , data_(data)
    {
    }

    int Type() const override { return in_->Type(); }
    QString Name() const override { return in_->Name(); }
    dao::Fields& FieldsCollection() override { return in_->FieldsCollection(); }

    // The action code goes to the Validate event; when Validate cancels, the recordset does not
    // move at all.
    void MoveFirst() override { move(vbDataActionMoveFirst, [&] { in_->MoveFirst(); }); }
    void MoveLast() override { move(vbDataActionMoveLast, [&] { in_->MoveLast(); }); }
    void MoveNext() override { move(vbDataActionMoveNext, [&] { in_->MoveNext(); }); }
    void MovePrevious() override { move(vbDataActionMovePrevious, [&] { in_->MovePrevious(); }); }
    bool Eof() const override { return in_->Eof(); }
    bool Bof() const override { return in_->Bof(); }
    long RecordCount() override { return in_->RecordCount(); }
    long AbsolutePosition() override { return in_->AbsolutePosition(); }
    void setAbsolutePosition(long pos) override
    {
        move(vbDataActionBookmark, [&] { in_->setAbsolutePosition(pos); });
    }
    QByteArray Bookmark() override { return in_->Bookmark(); }
    void setBookmark(const QByteArray& b) override
    {
        move(vbDataActionBookmark, [&] { in_->setBookmark(b); });
    }
    QByteArray LastModified() override { return in_->LastModified(); }

    void FindFirst(const QString& c) override { move(vbDataActionFind, [&] { in_->FindFirst(c); }); }
    void FindNext(const QString& c) override { move(vbDataActionFind, [&] { in_->FindNext(c); }); }
    void FindPrevious(const QString& c) override { move(vbDataActionFind, [&] { in_->FindPrevious(c); }); }
    void FindLast(const QString& c) override { move(vbDataActionFind, [&] { in_->FindLast(c); }); }
    bool NoMatch() const override { return in_->NoMatch(); }

    QString Index() const override { return in_->Index(); }
    void setIndex(const QString& name) override { in_->setIndex(name); }
    void Seek(const QString& op, const rt::Variant& k1, const rt::Variant& k2, const rt::Variant& k3) override
    {
        move(vbDataActionFind, [&] { in_->Seek(op, k1, k2, k3); });
    }

    void AddNew() override { move(vbDataActionAddNew, [&] { in_->AddNew(); }); }
    // Edit only starts the edit; the values are written at Update or when the record is left.
    void Edit() override { in_->Edit(); }
    void Update() override
    {
        Data* d = mine();
        if (!d) {
            in_->Update();
            return;
        }
        // Taken before Update, because Update ends the add mode and this could not be read
        // afterwards.
        const bool added = in_->EditMode() == dao::dbEditAdd;
        d->beforeUpdate();
        in_->Update();
        d->afterUpdate(added);
    }
    void CancelUpdate() override
    {
        in_->CancelUpdate();
        if (Data* d = mine())
            d->afterCancel();
    }
    void Delete() override
    {
        Data* d = mine();
        // vbDataActionDelete only runs Validate in beforeLeave; the pending changes are not saved
        // before the record is deleted.
        if (d && !d->beforeLeave(vbDataActionDelete))
            return;
        in_->Delete();
        if (d)
            d->afterDelete();
    }
    int EditMode() const override { return in_->EditMode(); }
    bool Updatable() const override { return in_->Updatable(); }

    void Requery() override
    {
        in_->Requery();
        if (Data* d = mine())
            d->afterRequery();
    }
    void Close() override
    {
        // Closing sends dataReloaded, just as a requery does, so the clients see the closed
        // recordset.
        in_->Close();
        if (Data* d = mine())
            d->afterRequery();
    }

private:
    // The control, while this is still its recordset.
    Data* mine() const
    {
        // After Refresh or setRecordset replaces rs_, an older view still forwards to its own
        // recordset, but its calls no longer reach the control.
        if (!data_ || data_->rawRecordset() != in_.get())
            return nullptr;
        return data_.data();
    }

    template <class F>
    void move(int action, F&& f)
    {
        Data* d = mine();
        if (d && !d->beforeLeave(action))
            return;
        f();
        if (d)
            d->afterMove();
    }

    dao::RecordsetPtr in_;
    QPointer<Data> data_;
};

// Counts nested notices, so that a client reacting to one does not start
// another round on the same control.
struct Busy {
    // Raises busy_ for the lifetime of the object, so an exception inside a round still lowers the
    // count again.
    explicit Busy(int& n)
        : n_(n)
    {
        ++n_;
    }
    ~Busy() { --n_; }
    int& n_;
};

// The value a bound control shows, and the one it gives back.
void showValue(forms::Control* c, const rt::Variant& v)
{
    if (auto* cb = dynamic_cast<forms::CheckBox*>(c)) {
        bool on = false;
        // A Null or Empty value, or one that CBool cannot convert, leaves the box unchecked.
        rt::ResumeNext([&] { on = !v.isNull() && !v.isEmpty() && rt::CBool(v); });
        cb->setValue(on ? forms::vbChecked : forms::vbUnchecked);
        return;
    }
    if (auto* co = dynamic_cast<forms::ComboBox*>(c)) {
        // A text the combo box refuses clears its selection (ListIndex -1) instead of raising an
        // error.
        if (!rt::ResumeNext([&] { co->setText(v.text()); }))
            rt::ResumeNext([&] { co->setListIndex(-1); });
        return;
    }
    c->setDefaultValue(rt::Variant(v.text()));
}

// A check box writes a value that depends on the field type: True/False for a Boolean field,
// "1"/"0" for Text or Memo, 1/0 otherwise. For example, a checked box bound to an integer field
// writes 1.
rt::Variant controlValue(forms::Control* c, int fieldType)
{
    if (auto* cb = dynamic_cast<forms::CheckBox*>(c)) {
        const bool on = cb->Value() == forms::vbChecked;
        if (fieldType == dao::dbBoolean)
            return rt::Variant(on);
        if (fieldType == dao::dbText || fieldType == dao::dbMemo)
            return rt::Variant(on ? QStringLiteral("1") : QStringLiteral("0"));
        return rt::Variant(on ? 1 : 0);
    }
    return fieldValueFromText(c->defaultValue().text(), fieldType);
}

} // namespace

void DataClient::dataAttach(Data& d)
{
    d.addClient(this);
}

// ---------------------------------------------------------------------------

Data::Data()
    : forms::Control(QStringLiteral("Data"))
{
    visible_ = false;
}

Data::~Data()
{
    // The clients are not owned; the list is only emptied, and no client is told.
    clients_.clear();
}

void Data::designDone()
{
    forms::Control::designDone();
    // The platform opens the data controls once the form's Load handler has
    // run (afterFormLoad); a recordset asked for before then opens at once.
    autoOpenPending_ = true;
}

void Data::afterFormLoad()
{
    autoOpen();
}

// Cancels a deferred open, so a control that was detached never opens its recordset.
void Data::detach()
{
    autoOpenPending_ = false;
    forms::Control::detach();
}

void Data::autoOpen()
{
    if (!autoOpenPending_)
        return;
    autoOpenPending_ = false;
    // Clears the pending flag first, so when the name or the source is blank the control stays
    // closed and does not try again by itself.
    if (refreshed_ || databaseName_.trimmed().isEmpty() || recordSource_.trimmed().isEmpty())
        return;
    if (form_ && !form_->isLoaded())
        return;
    // At automatic open a failure goes to the Error event and a message box, not to the caller; a
    // std::exception becomes ErrInvalidCall.
    try {
        Refresh();
    } catch (const rt::RuntimeError& e) {
        reportError(e);
    } catch (const std::exception& e) {
        reportError(rt::RuntimeError(rt::ErrInvalidCall, QString::fromUtf8(e.what())));
    }
}

void Data::reportError(const rt::RuntimeError& e)
{
    // The Error handler may set Response to 0 to suppress the message box.
    int response = 1; // show the message
    if (Error)
        Error(e.Number(), response);
    if (response != 0)
        forms::MsgBox(e.Description(), forms::vbExclamation);
}

dao::RecordsetPtr Data::Recordset() const
{
    // Recordset() may open the recordset lazily; this is why the const method casts away const.
    if (autoOpenPending_ && !refreshed_)
        const_cast<Data*>(this)->autoOpen();
    return view_;
}

dao::RecordsetPtr recordsetOf(const Data* data)
{
    dao::RecordsetPtr rs = data ? data->Recordset() : nullptr;
    if (!rs)
        rt::Raise(rt::ErrObjectNotSet);
    return rs;
}

namespace {

const forms::PropertyTable<Data> DataProperties = {
    {"DatabaseName", &Data::DatabaseName, &Data::setDatabaseName},
    {"RecordSource", &Data::RecordSource, &Data::setRecordSource},
    {"ReadOnly", &Data::ReadOnly, &Data::setReadOnly},
    {"Exclusive", &Data::Exclusive, &Data::setExclusive},
    {"Connect", &Data::Connect, &Data::setConnect},
    {"RecordsetType", &Data::RecordsetType, &Data::setRecordsetType},
    {"Options", &Data::Options, &Data::setOptions},
    {"Caption", &Data::Caption, &Data::setCaption},
    {"EOFAction", &Data::EOFAction, &Data::setEOFAction},
    {"BOFAction", &Data::BOFAction, &Data::setBOFAction},
};

} // namespace

const forms::PropertyLookup* Data::kindProperties() const
{
    return &DataProperties;
}

void Data::setDatabaseName(const QString& name)
{
    // Only a different name drops the cached database; setting the same name again keeps the open
    // connection.
    if (!rt::sameName(name, databaseName_)) {
        db_.reset();
        dbOpenedName_.clear();
    }
    databaseName_ = name;
}

// --- bound controls ---------------------------------------------------------

void Data::bindControl(forms::Control* c)
{
    if (c && std::find(bound_.begin(), bound_.end(), c) == bound_.end())
        bound_.push_back(c);
}

void Data::unbindControl(forms::Control* c)
{
    bound_.erase(std::remove(bound_.begin(), bound_.end(), c), bound_.end());
}

// The controls given to bindControl, followed by the form's bindable controls whose DataSource
// names this control. A control appears once and needs a non-blank DataField.
std::vector<forms::Control*> Data::fieldControls() const
{
    std::vector<forms::Control*> out;
    for (forms::Control* c : bound_)
        if (!c->DataField().trimmed().isEmpty())
            out.push_back(c);
    if (form_ && form_->isLoaded() && !name_.isEmpty()) {
        for (forms::Control* c : form_->Controls()) {
            if (c == this || !c->isBindable() || c->DataField().trimmed().isEmpty())
                continue;
            if (!rt::sameName(c->DataSource(), name_))
                continue;
            if (std::find(out.begin(), out.end(), c) == out.end())
                out.push_back(c);
        }
    }
    return out;
}

void Data::attachNamedClients()
{
    if (!form_ || !form_->isLoaded() || name_.isEmpty())
        return;
    // Only controls that are DataClients and not yet in clients_ are attached; the default
    // dataAttach calls addClient.
    for (forms::Control* c : form_->Controls()) {
        if (c == this || !rt::sameName(c->DataSource(), name_))
            continue;
        if (auto* dc = dynamic_cast<DataClient*>(c))
            if (std::find(clients_.begin(), clients_.end(), dc) == clients_.end())
                dc->dataAttach(*this);
    }
}

void Data::showFields()
{
    const auto controls = fieldControls();
    if (controls.empty())
        return;
    // Outside a current record the controls show Null, except while a new record is being added,
    // whose fields are read.
    const bool current = rs_ && !rs_->Eof() && !rs_->Bof();
    for (forms::Control* c : controls) {
        rt::Variant v = rt::Variant::Null();
        if (current || (rs_ && rs_->EditMode() == dao::dbEditAdd)) {
            try {
                v = rs_->Fields(c->DataField().trimmed()).Value();
            } catch (const rt::RuntimeError& e) {
                // An unknown field is reported with its name appended and shown as Null; "no
                // current record" gives Null silently; any other error propagates.
                if (e.Number() != rt::ErrItemNotFound && e.Number() != rt::ErrNoCurrentRecord)
                    throw;
                if (e.Number() == rt::ErrItemNotFound)
                    reportError(rt::RuntimeError(e.Number(), e.Description() + QStringLiteral(" (") + c->DataField() + QStringLiteral(")")));
            }
        }
        showValue(c, v);
        // Cleared after showing, so that showing a value does not count as a user change.
        c->setDataChanged(false);
    }
}

bool Data::fieldsChanged() const
{
    for (forms::Control* c : fieldControls())
        if (c->DataChanged())
            return true;
    return false;
}

void Data::writeAll(dao::Recordset& rs)
{
    for (forms::Control* c : fieldControls()) {
        if (!c->DataChanged())
            continue;
        dao::Field& f = rs.Fields(c->DataField().trimmed());
        f.setValue(controlValue(c, f.Type()));
    }
    // Iterates over a copy so that a client may remove itself during the call.
    for (DataClient* c : std::vector<DataClient*>(clients_))
        if (c->dataHasChanges(*this))
            c->dataWriteFields(*this, rs);
}

// --- refresh ------------------------------------------------------------------

void Data::Refresh()
{
    if (databaseName_.trimmed().isEmpty())
        rt::Raise(rt::ErrFileNotFound);
    dao::DatabasePtr db = db_;
    // The open database is reused unless DatabaseName changed since it was opened.
    if (!db || !rt::sameName(dbOpenedName_, databaseName_))
        db = dao::DBEngine().Workspaces(0).OpenDatabase(databaseName_, exclusive_, readOnly_, connect_);
    int type = dao::dbOpenDynaset;
    if (recordsetType_ == vbRSTypeTable)
        type = dao::dbOpenTable;
    else if (recordsetType_ == vbRSTypeSnapShot)
        type = dao::dbOpenSnapshot;
    const int options = options_ | (readOnly_ ? dao::dbReadOnly : 0);
    // Opened before any member changes, so a failure leaves the previous database, recordset and
    // view in place.
    dao::RecordsetPtr rs = db->OpenRecordset(recordSource_, type, options);

    db_ = db;
    dbOpenedName_ = databaseName_;
    dao::RecordsetPtr old = rs_;
    rs_ = rs;
    view_ = std::make_shared<BoundRecordset>(rs_, this);
    refreshed_ = true;
    autoOpenPending_ = false;
    // The old recordset is closed only after the swap; errors while closing are ignored.
    if (old)
        rt::ResumeNext([&] { old->Close(); });
    notifyReloaded();
}

void Data::setRecordset(const dao::RecordsetPtr& rs)
{
    refreshed_ = true;
    autoOpenPending_ = false;
    rs_ = rs;
    // A null recordset also leaves Recordset() returning null.
    view_ = rs ? std::make_shared<BoundRecordset>(rs_, this) : nullptr;
    notifyReloaded();
}

void Data::notifyReloaded()
{
    attachNamedClients();
    showRecord(&DataClient::dataReloaded);
}

void Data::showRecord(void (DataClient::*notice)(Data&))
{
    {
        Busy b(busy_);
        // A copy of the list, because clients may add or remove themselves while they are told.
        const auto clients = clients_;
        for (DataClient* c : clients)
            (c->*notice)(*this);
        for (DataClient* c : clients)
            c->dataChangesDone(*this);
        showFields();
    }
    // Raised after the Busy scope ends, so moves made by the Reposition handler are validated and
    // announced as usual.
    if (Reposition)
        Reposition();
}

bool Data::hasPendingChanges() const
{
    return fieldsChanged()
        || std::any_of(clients_.begin(), clients_.end(), [&](DataClient* c) { return c->dataHasChanges(*this); });
}

void Data::changesDone()
{
    for (forms::Control* c : fieldControls())
        c->setDataChanged(false);
    const auto clients = clients_;
    for (DataClient* c : clients)
        c->dataChangesDone(*this);
}

bool Data::saveRecord()
{
    const int mode = rs_->EditMode();
    const bool added = mode == dao::dbEditAdd;
    if (mode == dao::dbEditNone)
        rs_->Edit();
    try {
        writeAll(*rs_);
        rs_->Update();
    } catch (...) {
        // Only the edit of an existing record is cancelled; a failed new record stays pending in
        // add mode.
        if (!added && rs_->EditMode() == dao::dbEditInProgress)
            rt::ResumeNext([&] { rs_->CancelUpdate(); });
        throw;
    }
    return added;
}

void Data::recordWritten(bool added, bool showAdded)
{
    changesDone();
    const auto clients = clients_;
    for (DataClient* c : clients)
        c->dataRecordWritten(*this, added);
    // Only with showAdded: the clients and fields redisplay the newly added record, which stays
    // current.
    if (added && showAdded) {
        for (DataClient* c : clients)
            c->dataMoved(*this);
        showFields();
    }
}

void Data::writeChanges()
{
    if (!rs_)
        return;
    // Nothing to write without changes, unless the program began an edit;
    // an untouched new record is dropped by the move.
    if (!hasPendingChanges() && rs_->EditMode() != dao::dbEditInProgress)
        return;
    // The move that follows shows the record it reaches.
    recordWritten(saveRecord(), false);
}

// Re-entrant calls (busy_ set) and a control without a recordset allow the move unchecked.
// Validate may change Save: with Save set to 0 the pending changes are dropped through changesDone
// rather than written.
bool Data::beforeLeave(int action)
{
    if (busy_ || !rs_)
        return true;
    Busy b(busy_);
    int act = action;
    int save = hasPendingChanges() ? 1 : 0;
    if (Validate) {
        Validate(act, save);
        if (act == vbDataActionCancel)
            return false;
    }
    if (action == vbDataActionDelete)
        return true;
    if (save)
        writeChanges();
    else if (hasPendingChanges())
        changesDone();
    return true;
}

void Data::afterMove()
{
    // Moves made while a round is running are not announced again.
    if (busy_)
        return;
    showRecord(&DataClient::dataMoved);
}

void Data::beforeUpdate()
{
    if (!rs_ || rs_->EditMode() == dao::dbEditNone)
        return;
    writeAll(*rs_);
}

void Data::afterUpdate(bool added)
{
    // The program's own Update is shown with showAdded, so a record it added is displayed at once.
    Busy b(busy_);
    recordWritten(added, true);
}

void Data::afterDelete()
{
    Busy b(busy_);
    changesDone();
    const auto clients = clients_;
    for (DataClient* c : clients)
        c->dataRecordDeleted(*this);
}

void Data::afterCancel()
{
    if (busy_)
        return;
    // A cancelled edit shows the stored values again, dropping the controls' changes.
    UpdateControls();
}

void Data::afterRequery()
{
    notifyReloaded();
}

void Data::UpdateRecord()
{
    if (!rs_)
        rt::Raise(rt::ErrObjectNotSet);
    Busy b(busy_);
    // With no edit under way and no pending change, nothing is written.
    if (rs_->EditMode() == dao::dbEditNone && !hasPendingChanges())
        return;
    recordWritten(saveRecord(), true);
}

void Data::UpdateControls()
{
    Busy b(busy_);
    const auto clients = clients_;
    for (DataClient* c : clients)
        c->dataMoved(*this);
    showFields();
    changesDone();
}

long Data::currentPosition() const
{
    if (!rs_)
        return -1;
    // -1 also when AbsolutePosition raises, as ResumeNext discards the error.
    long pos = -1;
    rt::ResumeNext([&] {
        if (!rs_->Eof() && !rs_->Bof())
            pos = rs_->AbsolutePosition();
    });
    return pos;
}

bool Data::moveTo(long position)
{
    if (!rs_ || position < 0)
        return false;
    // Asking for the current position is a no-op with no Validate, unless a new record is pending;
    // in that case the move leaves the new record.
    if (position == currentPosition() && rs_->EditMode() != dao::dbEditAdd)
        return true;
    if (!beforeLeave(vbDataActionBookmark))
        return false;
    // Moves rs_ directly, not through the view, so afterMove is called here by hand.
    rs_->setAbsolutePosition(position);
    afterMove();
    return true;
}

void Data::addClient(DataClient* c)
{
    if (c && std::find(clients_.begin(), clients_.end(), c) == clients_.end())
        clients_.push_back(c);
}

void Data::removeClient(DataClient* c)
{
    clients_.erase(std::remove(clients_.begin(), clients_.end(), c), clients_.end());
}

void registerDataKind()
{
    // The function-local static makes the registration run once, however many times this is
    // called.
    static const bool done = [] {
        forms::registerControlKind(QStringLiteral("Data"), [] { return std::make_unique<Data>(); });
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
// Calling at namespace scope registers the kind during static initialization whenever this file is
// linked in.
const bool dataKindRegistered = (registerDataKind(), true);
} // namespace

} // namespace bound
