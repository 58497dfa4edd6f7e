/*
 * Implements the application object: Application owns its documents and tracks the active one,
 * Documents adds, opens and indexes them, and each Window holds the view state that its View and
 * its Pane's View both edit, next to a Selection. View moves the selection between the main text,
 * the current section's headers and footers and the note stories, asking the Document for sections
 * and stories. Most Application calls and every Documents call go through check(), which raises
 * ErrServerGone once Quit has run. filesToShow writes documents without an up-to-date file into
 * one temporary folder that is not removed when the application is destroyed.
 */
#include "platform/word/application.h"

#include "platform/word/errors.h"
#include "platform/word/leftovers.h"

#include "platform/runtime/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

namespace word {

// ---------------------------------------------------------------------------
// Views
// ---------------------------------------------------------------------------

namespace {

// Whether main-text position `pos` is on the first page of its section:
// the engine lays out no pages, so only a page break written in the text
// ends a page.
bool onFirstPage(Document& d, int pos)
{
    // The section starts one past the mark of the last paragraph that carries an earlier section's
    // break, or at 0 in the first section; paragraphs come in order, so the last such break wins.
    const StoryMap& m = d.map(0);
    const int section = d.sectionAt(pos);
    int sectionStart = 0;
    for (const Paragraph& p : m.paragraphs)
        if (p.node.child("w:pPr").child("w:sectPr") && d.sectionAt(p.mark) < section)
            sectionStart = p.mark + 1;
    for (const Segment& s : m.segs) {
        if (s.start < sectionStart || s.start >= pos)
            continue;
        if (s.kind == SegKind::Object && isName(s.node, "w:br") && std::strcmp(s.node.attribute("w:type").value(), "page") == 0)
            return false;
        // A paragraph whose next paragraph asks for a page break before it ends the page once pos
        // reaches that next paragraph: with the mark at 10 and the next paragraph starting at 11,
        // pos 11 gives false, while pos 10 is still on the mark and gives true.
        if (s.kind == SegKind::ParaMark && s.start + 1 <= pos && s.paragraph + 1 < int(m.paragraphs.size())) {
            const pugi::xml_node next = m.paragraphs[size_t(s.paragraph + 1)].node;
            if (m.paragraphs[size_t(s.paragraph + 1)].start <= pos && next.child("w:pPr").child("w:pageBreakBefore"))
                return false;
        }
    }
    return true;
}

} // namespace

int View::Type() const { return w_->type_; }

void View::setType(int type)
{
    // With wdNormalView at 1, the types accepted are 1 to 4, 6 and 7.
    if (type < wdNormalView || type > 7 || type == 5)
        raise(ErrOutOfRange);
    // Setting the type already shown returns here, so the selection stays in a header or footer.
    if (type == w_->type_)
        return;
    w_->type_ = type;
    w_->selection_.backToMain();
}

int View::SplitSpecial() const { return w_->split_; }
void View::setSplitSpecial(int pane)
{
    if (pane < 0 || pane > 20)
        raise(ErrOutOfRange);
    w_->split_ = pane;
}

bool View::ShowAll() const { return w_->showAll_; }
void View::setShowAll(bool on) { w_->showAll_ = on; }

// Read from the story the selection is in, so a text box reads back as the view of the story
// holding it.
int View::SeekView() const { return w_->doc_->seekViewOf(w_->selection_.story()); }

void View::setSeekView(int view)
{
    Document& d = *w_->doc_;
    Selection& sel = w_->selection_;
    if (view < wdSeekMainDocument || view > wdSeekCurrentPageFooter)
        raise(ErrOutOfRange);
    // Any seek other than the main text puts the window in print view, which stays after seeking
    // back.
    if (view != wdSeekMainDocument && w_->type_ != wdPrintView)
        w_->type_ = wdPrintView;
    if (view == wdSeekMainDocument) {
        sel.backToMain();
        return;
    }
    // The section comes from the selection's main-text position, not from the header or footer
    // being shown.
    const int mainPos = sel.mainPosition();
    const int section = d.sectionAt(mainPos);
    if (view == wdSeekCurrentPageHeader || view == wdSeekCurrentPageFooter) {
        // Even-page stories are never picked here; the recursive call then takes one of the
        // explicit branches below.
        const bool first = d.differentFirstPage(section) && onFirstPage(d, mainPos);
        const bool footer = view == wdSeekCurrentPageFooter;
        setSeekView(footer ? (first ? wdSeekFirstPageFooter : wdSeekPrimaryFooter) : (first ? wdSeekFirstPageHeader : wdSeekPrimaryHeader));
        return;
    }
    int story = -1;
    if (view == wdSeekFootnotes || view == wdSeekEndnotes) {
        story = d.storyOfKind(view == wdSeekFootnotes ? Story::Footnotes : Story::Endnotes);
        if (story < 0 || d.map(story).length() == 0)
            raise(ErrNotAvailable);
    } else {
        const bool footer = view >= wdSeekPrimaryFooter;
        const int kind = footer ? view - 3 : view; // 1 primary, 2 first page, 3 even pages
        // A first-page story needs the section's title-page setting and an even-page one the
        // document's even-and-odd setting; without them the seek raises rather than making a part.
        if (kind == 2 && !d.differentFirstPage(section))
            raise(ErrNotAvailable);
        if (kind == 3 && !d.evenAndOddHeaders())
            raise(ErrNotAvailable);
        const QString type = kind == 2 ? QStringLiteral("first") : kind == 3 ? QStringLiteral("even") : QStringLiteral("default");
        // With create set, headerFooter returns the story of this or the nearest earlier section's
        // reference of that type, or adds a new part when none has one.
        story = d.headerFooter(section, footer, type, true);
    }
    if (story == sel.story())
        return;
    sel.enterStory(story);
    sel.set(story, 0, 0);
}

namespace {

// The headers (or footers) of the document in page order: per section, the
// first page's, the even pages' and the primary one, as the section has them.
std::vector<std::pair<int, QString>> headerSequence(Document& d)
{
    // For two sections, the first with a different first page and the even-and-odd setting off,
    // the list is (0, first), (0, default), (1, default).
    std::vector<std::pair<int, QString>> out;
    const int last = d.sectionAt(d.map(0).length());
    const bool even = d.evenAndOddHeaders();
    for (int s = 0; s <= last; ++s) {
        if (d.differentFirstPage(s))
            out.push_back({s, QStringLiteral("first")});
        if (even)
            out.push_back({s, QStringLiteral("even")});
        out.push_back({s, QStringLiteral("default")});
    }
    return out;
}

void stepHeaderFooter(Window* w, Document& d, Selection& sel, int step)
{
    // In a text box, the story holding it decides where the step starts from.
    const Story& current = d.story(sel.story());
    int storyIndex = sel.story();
    if (current.kind == Story::TextBox)
        storyIndex = current.container;
    const Story& s = d.story(storyIndex);
    if (s.kind != Story::Header && s.kind != Story::Footer)
        raise(ErrNotAvailable);
    const bool footer = s.kind == Story::Footer;
    const auto seq = headerSequence(d);
    const int section = d.sectionAt(sel.mainPosition());
    for (size_t i = 0; i < seq.size(); ++i) {
        // The current place is found by section and type; a type the list lacks, such as an even
        // header with the even-and-odd setting off, matches nothing and ends in the raise below.
        if (seq[i].first != section || seq[i].second != s.type)
            continue;
        const int j = int(i) + step;
        // Stepping past either end raises rather than wrapping: from (1, default), the last entry
        // in the example above, a step of +1 raises.
        if (j < 0 || j >= int(seq.size()))
            raise(ErrNotAvailable);
        // A section with no reference of its own gets the earlier section's story, so a step can
        // land on the story already shown.
        const int story = d.headerFooter(seq[size_t(j)].first, footer, seq[size_t(j)].second, true);
        sel.enterStory(story);
        sel.set(story, 0, 0);
        return;
    }
    (void)w;
    raise(ErrNotAvailable);
}

} // namespace

void View::NextHeaderFooter() { stepHeaderFooter(w_, *w_->doc_, w_->selection_, 1); }
void View::PreviousHeaderFooter() { stepHeaderFooter(w_, *w_->doc_, w_->selection_, -1); }

Window::Window(Document* doc)
    : doc_(doc)
    , view_(this)
    , pane_(this)
    , selection_(doc)
{
}

void Task::Move(int x, int y)
{
    left = x;
    top = y;
    moved = true;
}

void Task::Resize(int w, int h)
{
    width = w;
    height = h;
    resized = true;
}

// ---------------------------------------------------------------------------
// Documents
// ---------------------------------------------------------------------------

Document& Documents::Add(const QString& Template, bool NewTemplate, int DocumentType)
{
    app_->check();
    if (NewTemplate || DocumentType != 0)
        raise(ErrNotAvailable);
    // The name comes from nextName even for a template, so each Add uses up a number.
    auto doc = Document::fromTemplate(app_, QDir::fromNativeSeparators(Template), app_->nextName());
    Document* d = doc.get();
    app_->documents().push_back(std::move(doc));
    app_->setActive(d);
    return *d;
}

Document& Documents::Open(const QString& FileName, bool ReadOnly)
{
    app_->check();
    auto doc = Document::open(app_, FileName, ReadOnly);
    Document* d = doc.get();
    app_->documents().push_back(std::move(doc));
    app_->setActive(d);
    return *d;
}

int Documents::Count() const
{
    app_->check();
    return int(app_->documents().size());
}

Document& Documents::Item(int index)
{
    app_->check();
    // Indexes start at 1: with three documents, 0 and 4 raise ErrNoSuchMember.
    if (index < 1 || index > int(app_->documents().size()))
        raise(ErrNoSuchMember);
    return *app_->documents()[size_t(index - 1)];
}

// ---------------------------------------------------------------------------
// Application
// ---------------------------------------------------------------------------

Application::Application() = default;
Application::~Application() = default;

void Application::check() const
{
    if (quit_)
        raise(ErrServerGone);
}

bool Application::Visible() const
{
    check();
    return visible_;
}

void Application::setVisible(bool on)
{
    check();
    visible_ = on;
}

int Application::WindowState() const
{
    check();
    return state_;
}

void Application::setWindowState(int state)
{
    check();
    if (state < wdWindowStateNormal || state > wdWindowStateMinimize)
        raise(ErrOutOfRange);
    state_ = state;
}

Task& Application::Tasks(const QString& title)
{
    check();
    // operator[] makes a default task the first time a title is used; the title is written on each
    // call.
    Task& t = tasks_[title];
    t.title = title;
    return t;
}

void Application::Activate()
{
    check();
    ++activations_;
}

void Application::Quit(int SaveChanges)
{
    check();
    // Only wdSaveChanges saves, and only documents that have a file and unsaved changes; documents
    // never saved to a file are dropped with the others.
    if (SaveChanges == wdSaveChanges)
        for (auto& d : docs_)
            if (!d->Saved() && d->hasFile())
                d->Save();
    docs_.clear();
    active_ = nullptr;
    // Set after the saves, so every later call that goes through check raises ErrServerGone.
    quit_ = true;
}

Documents Application::Documents()
{
    check();
    return word::Documents(this);
}

Document& Application::ActiveDocument()
{
    check();
    if (!active_)
        raise(ErrNoDocument);
    return *active_;
}

Window& Application::ActiveWindow() { return ActiveDocument().ActiveWindow(); }

Selection& Application::Selection() { return ActiveWindow().Selection(); }

void Application::closeDocument(Document& doc, int SaveChanges)
{
    check();
    if ((SaveChanges == wdSaveChanges || SaveChanges == wdPromptToSaveChanges) && !doc.Saved())
        doc.Save();
    for (auto it = docs_.begin(); it != docs_.end(); ++it)
        if (it->get() == &doc) {
            docs_.erase(it);
            break;
        }
    // The active document becomes the last in the list, not the one that was active before.
    active_ = docs_.empty() ? nullptr : docs_.back().get();
}

QString Application::nextName() { return QStringLiteral("Document%1").arg(++created_); }

namespace {

const QString kCopiesPrefix = QStringLiteral("tolvark-documents-");

} // namespace

QStringList Application::filesToShow()
{
    if (quit_ || !visible_)
        return {};
    QStringList files;
    for (auto& d : docs_) {
        // The folder is made once, the first time a document needs a copy: one with no file or
        // with unsaved changes.
        if (!(d->hasFile() && d->Saved()) && !temp_) {
            temp_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + kCopiesPrefix + ownerTag()
                                                    + QStringLiteral(".XXXXXX"));
            temp_->setAutoRemove(false); // the word processor reads them after we return
        }
        // A copy that cannot be written (a full disk) is not shown; the
        // others are.
        rt::ResumeNext([&] { files << d->fileForShowing(temp_ ? temp_->path() : QString()); });
    }
    return files;
}

void removeEndedCopies()
{
    removeEnded(QDir::tempPath(), kCopiesPrefix);
}

} // namespace word
