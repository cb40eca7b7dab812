#pragma once
// A plain-text editor that holds hundreds of thousands of lines takes most of a second to
// fill, and as long to free. Both are done off the window's thread: a document is built by
// a worker in the editor's look and then handed to the editor in one step, and a document
// the editor lets go of is freed by a worker too.

#include <QFont>
#include <QString>
#include <QTextOption>

#include <memory>
#include <string>
#include <vector>

class QPlainTextEdit;
class QTextDocument;

namespace korv {

// What a fresh document must copy from the editor's present one to look the same.
struct DocumentLook {
    QFont font;
    QTextOption option;
    qreal margin = 4;

    static DocumentLook of(const QPlainTextEdit& editor);
};

// The editor's lines as the user sees them (a final line break opens no line), from the
// document's raw text; any thread.
std::vector<std::string> LinesOfRawText(const QString& rawText);

// Builds a document holding `text`, laid out for a plain-text editor, on the calling
// thread; it belongs to the window's thread when returned, ready for ReplaceDocument.
std::unique_ptr<QTextDocument> BuildPlainDocument(const QString& text, const DocumentLook& look);

// Window's thread: the editor shows `built` (owned by the editor from now on) and its
// previous document is freed by a worker.
void ReplaceDocument(QPlainTextEdit& editor, std::unique_ptr<QTextDocument> built);

// Window's thread: the editor lets go of its document, which a worker frees; it is left
// with an empty one.
void ReleaseDocument(QPlainTextEdit& editor);

// Frees `document` on a worker thread. Every such worker is joined before the application
// object is destroyed.
void DisposeOffThread(std::unique_ptr<QTextDocument> document);

} // namespace korv
