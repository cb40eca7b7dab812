#pragma once
// Helpers for the desktop program's tests: answering modal message boxes as they
// appear, a main window on settings of the test's own, and names from texts.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/domain_name.h"
#include "support/temp_dir.h"
#include "window/main_window.h"

namespace korv::test {

// Clicks the given buttons, in order, on the message boxes that open, and keeps
// their texts. Boxes beyond the queue are answered with their escape button.
class MessageBoxAnswerer : public QObject {
public:
    explicit MessageBoxAnswerer(std::deque<QMessageBox::StandardButton> answers = {})
        : answers_(std::move(answers)) {
        connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::answerOpenBox);
        timer_.start(10);
    }

    void expect(QMessageBox::StandardButton answer) { answers_.push_back(answer); }
    const QStringList& texts() const { return texts_; }

private:
    void answerOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool()) return;
        box->setProperty("answered", true);
        texts_ << box->text();
        QAbstractButton* button = nullptr;
        if (!answers_.empty()) {
            button = box->button(answers_.front());
            answers_.pop_front();
        }
        if (!button) button = box->escapeButton();
        if (button)
            button->click();
        else
            box->reject();
    }

    std::deque<QMessageBox::StandardButton> answers_;
    QStringList texts_;
    QTimer timer_;
};

// Start-up options on a settings file in `dir`, with no tray and no network.
inline StartupOptions testStartup(const TempDir& dir, bool tray = false) {
    StartupOptions options;
    options.settingsPath = (dir.path() / "korv.ini").string();
    options.trayAvailable = tray;
    options.fetchInfo = false;
    return options;
}

// The texts that parse as domain names, in order; the others are left out.
inline TDomainArray parsed(const std::vector<std::string>& texts) {
    TDomainArray names;
    for (const std::string& text : texts) {
        TDomainName name;
        if (ParseDomainName(text, name)) names.push_back(name);
    }
    return names;
}

inline QString qPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace korv::test
