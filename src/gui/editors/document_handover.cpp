#include "editors/document_handover.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <thread>

namespace korv {
namespace {

// Workers freeing documents; each is joined by the next disposal or when the application
// object goes, whichever comes first.
class Disposals {
public:
    static Disposals& instance() {
        static Disposals disposals;
        return disposals;
    }

    void dispose(std::unique_ptr<QTextDocument> document) {
        std::lock_guard lock(mutex_);
        joinFinished();
        if (!postRoutineAdded_) {
            qAddPostRoutine([] { instance().joinAll(); });
            postRoutineAdded_ = true;
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back({std::thread([doc = document.release(), done] {
                                delete doc;
                                done->store(true);
                            }),
                            done});
    }

    void joinAll() {
        std::lock_guard lock(mutex_);
        for (Worker& worker : workers_)
            worker.thread.join();
        workers_.clear();
    }

    ~Disposals() { joinAll(); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void joinFinished() {
        const auto finished = [](Worker& worker) {
            if (!worker.done->load()) return false;
            worker.thread.join();
            return true;
        };
        workers_.erase(std::remove_if(workers_.begin(), workers_.end(), finished), workers_.end());
    }

    std::mutex mutex_;
    std::vector<Worker> workers_;
    bool postRoutineAdded_ = false;
};

// Takes `document` away from the editor's control and every connection, so that no one
// on the window's thread reaches it again.
std::unique_ptr<QTextDocument> Detach(QTextDocument* document) {
    document->disconnect();
    if (QAbstractTextDocumentLayout* layout = document->documentLayout()) layout->disconnect();
    document->setParent(nullptr);
    // A document that belongs to no thread may be freed by any.
    document->moveToThread(nullptr);
    return std::unique_ptr<QTextDocument>(document);
}

} // namespace

DocumentLook DocumentLook::of(const QPlainTextEdit& editor) {
    const QTextDocument& document = *editor.document();
    return {document.defaultFont(), document.defaultTextOption(), document.documentMargin()};
}

std::vector<std::string> LinesOfRawText(const QString& rawText) {
    std::vector<std::string> lines;
    if (rawText.isEmpty()) return lines;
    const QList<QStringView> blocks = QStringView(rawText).split(QChar::ParagraphSeparator);
    qsizetype count = blocks.size();
    if (count > 1 && blocks.last().isEmpty()) --count;
    lines.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        lines.push_back(blocks[i].toUtf8().toStdString());
    return lines;
}

std::unique_ptr<QTextDocument> BuildPlainDocument(const QString& text, const DocumentLook& look) {
    auto document = std::make_unique<QTextDocument>();
    // The layout is there before the text, so that the document never makes the rich-text one.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setDefaultFont(look.font);
    document->setDefaultTextOption(look.option);
    document->setDocumentMargin(look.margin);
    document->setPlainText(text);
    // The editor that takes the document visits every block's layout, making those missing;
    // here they are made off the window's thread.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        block.layout();
    document->moveToThread(QCoreApplication::instance()->thread());
    return document;
}

void ReplaceDocument(QPlainTextEdit& editor, std::unique_ptr<QTextDocument> built) {
    std::unique_ptr<QTextDocument> previous = Detach(editor.document());
    built->setParent(&editor);
    editor.setDocument(built.release());
    DisposeOffThread(std::move(previous));

}

void ReleaseDocument(QPlainTextEdit& editor) {
    const DocumentLook look = DocumentLook::of(editor);
    ReplaceDocument(editor, BuildPlainDocument(QString(), look));
}

void DisposeOffThread(std::unique_ptr<QTextDocument> document) {
    if (document) Disposals::instance().dispose(std::move(document));
}

} // namespace korv
