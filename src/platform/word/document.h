#pragma once
// A word-processing document: its package, its stories (main text, page
// headers and footers, notes, text boxes), its bookmarks and sections, and
// its file. The editing of the text is in editor.h; the members that the
// program calls (Bookmarks, Tables, Range, Save...) are those of the word
// processor's document object.
#include "platform/word/package.h"
#include "platform/word/story.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace word {

class Application;
class Document;
class Window;

struct Story {
    enum Kind { Main, Header, Footer, Footnotes, Endnotes, TextBox };
    Kind kind = Main;
    QString part;
    pugi::xml_node root;
    QString type;        // headers and footers: "default", "first" or "even"
    pugi::xml_node twin; // text boxes: the copy for readers of the older form (mc:Fallback)
    int container = -1;  // text boxes: the story that holds the text box
};

// The seek views of a window pane.
enum SeekView : int {
    wdSeekMainDocument = 0,
    wdSeekPrimaryHeader = 1,
    wdSeekFirstPageHeader = 2,
    wdSeekEvenPagesHeader = 3,
    wdSeekPrimaryFooter = 4,
    wdSeekFirstPageFooter = 5,
    wdSeekEvenPagesFooter = 6,
    wdSeekFootnotes = 7,
    wdSeekEndnotes = 8,
    wdSeekCurrentPageHeader = 9,
    wdSeekCurrentPageFooter = 10,
};

// Where a bookmark stands: its story and positions; a column bookmark also
// names its first and last grid columns.
struct Extent {
    int story = 0;
    int start = 0;
    int end = 0;
    int colFirst = -1;
    int colLast = -1;
};

// A range of a story: the word processor's Range object.
class Range {
public:
    Range(Document* doc, int story, int start, int end);
    int Start() const { return start_; }
    int End() const { return end_; }
    QString Text() const;
    void Copy() const;
    void Cut();
    void Paste();

private:
    Document* doc_;
    int story_, start_, end_;
};

class Bookmark {
public:
    Bookmark(Document* doc, const QString& name);
    QString Name() const { return name_; }
    void Select();
    class Range Range() const;

private:
    Document* doc_;
    QString name_;
};

class Bookmarks {
public:
    explicit Bookmarks(Document* doc);
    // Names compared without letter case, in every story.
    bool Exists(const QString& name) const;
    int Count() const;
    // Raises ErrNoSuchMember when there is no such bookmark.
    Bookmark Item(const QString& name) const;
    Bookmark operator()(const QString& name) const { return Item(name); }
    // A bookmark on the selection (or moved there when the name exists).
    Bookmark Add(const QString& name);

private:
    Document* doc_;
};

class Tables {
public:
    explicit Tables(Document* doc);
    int Count() const; // the tables of the main text (not nested ones)

private:
    Document* doc_;
};

class Document {
public:
    // A new document from a template (.dot/.dotm/.dotx holding Open XML), or
    // blank when `templatePath` is empty.
    static std::unique_ptr<Document> fromTemplate(Application* app, const QString& templatePath, const QString& name);
    // An existing document.
    static std::unique_ptr<Document> open(Application* app, const QString& path, bool readOnly);
    ~Document();

    QString Name() const { return name_; }
    QString FullName() const { return path_.isEmpty() ? name_ : path_; }
    bool ReadOnly() const { return readOnly_; }
    bool Saved() const { return saved_; }
    void setSaved(bool saved) { saved_ = saved; }
    bool hasFile() const { return !path_.isEmpty(); }

    // Raises ErrNeverSaved for a document never saved, ErrReadOnly for one
    // opened read-only, ErrCannotSave when the file cannot be written.
    void Save();
    void SaveAs(const QString& fileName);
    // The document as a file, for showing: its own file when it is saved,
    // otherwise a copy written into `folder`.
    QString fileForShowing(const QString& folder);

    class Bookmarks Bookmarks() { return word::Bookmarks(this); }
    class Tables Tables() { return word::Tables(this); }
    class Range Range(int start, int end);
    Window& ActiveWindow() { return *window_; }
    Application* application() const { return app_; }

    // --- the engine's own side ---------------------------------------------
    Package& package() { return pkg_; }
    const std::vector<Story>& stories() const { return stories_; }
    const Story& story(int i) const { return stories_[size_t(i)]; }
    StoryMap& map(int story);
    // After a change of a story's XML: the map is rebuilt, the part is
    // written at the next save, a text box's second copy follows.
    void changed(int story) { changedIn(story, {}); }
    // The same after a change inside paragraph `p` alone: the map follows
    // without walking the story again.
    void changedIn(int story, pugi::xml_node p);

    // Bookmarks: the start marker of a name (compared without letter case)
    // and its story; the extent it covers.
    struct Found {
        int story = -1;
        pugi::xml_node start;
        pugi::xml_node end;
    };
    std::optional<Found> findBookmark(const QString& name);
    Extent extent(const Found& f);
    int nextBookmarkId();
    void removeBookmark(const Found& f);

    // Sections and their headers and footers.
    int sectionAt(int mainPos);
    bool differentFirstPage(int section);
    bool evenAndOddHeaders();
    // The story of a header or footer of a section (following the link to
    // the previous sections), created empty when `create` and missing.
    int headerFooter(int section, bool footer, const QString& type, bool create);
    // The seek view that shows a story (a text box: that of its container).
    int seekViewOf(int story) const;
    int storyOfKind(Story::Kind kind) const;
    // Finds the stories again, after text boxes may have gone.
    void refreshStories() { findStories(); }

private:
    Document(Application* app, Package pkg, const QString& name);
    void load(bool fromTemplate);
    void dropMacros();
    void findStories();
    void findTextBoxes(int container);
    void repairBookmarks();
    void repairCells();
    std::vector<pugi::xml_node> sections();

    Application* app_;
    Package pkg_;
    QString name_;
    QString path_;
    bool readOnly_ = false;
    bool saved_ = true;
    QString mainPart_;
    std::vector<Story> stories_;
    std::vector<std::unique_ptr<StoryMap>> maps_;
    std::unique_ptr<Window> window_;
};

// The text of a part made for a new, blank document.
Package blankPackage();

} // namespace word
