/*
 * Gives menu entries keyboard mnemonics without clashes. First the letters already marked with "&"
 * in each menu are collected. Then each menu's entries, those with the fewest distinct letters
 * first, take the first candidate letter free in every given menu that holds them. The "&" is
 * inserted before that letter. Entries that already have a mnemonic, separators and empty texts
 * are left as they are, and an entry with no free letter keeps its text.
 */
#include "shell/mnemonics.h"

#include <QAction>
#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace korv {
namespace {

// The places of the letters and digits of `text`, those that start a word first.
std::vector<qsizetype> candidatePlaces(const QString& text) {
    // Word starts come before the other places; "Go to..." gives 0, 3, 1, 4 (G, t, o, o).
    std::vector<qsizetype> starts, others;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isLetterOrNumber()) continue;
        (i == 0 || !text[i - 1].isLetterOrNumber() ? starts : others).push_back(i);
    }
    starts.insert(starts.end(), others.begin(), others.end());
    return starts;
}

// Lower-cased, so "Ab" and "ab" both count 2.
qsizetype distinctLetters(const QString& text) {
    QSet<QChar> letters;
    for (const QChar c : text)
        if (c.isLetterOrNumber()) letters.insert(c.toLower());
    return letters.size();
}

// The given menus the action is in.
QList<QWidget*> menusOf(const QAction* action, const QList<QWidget*>& menus) {
    QList<QWidget*> in;
    for (QObject* object : action->associatedObjects())
        if (auto* widget = qobject_cast<QWidget*>(object); widget && menus.contains(widget))
            in << widget;
    return in;
}

} // namespace

QChar MnemonicOf(const QString& text) {
    // Stops one short of the end, so a trailing "&" marks nothing; "Tom && &Jerry" gives 'j'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
        ++i; // "&&" is a plain "&"
    }
    return {};
}

void AssignMnemonics(const QList<QWidget*>& menus) {
    // Filled for all menus before any assignment, so no new letter takes one already marked in a
    // text.
    QHash<QWidget*, QSet<QChar>> used;
    for (QWidget* menu : menus)
        for (const QAction* action : menu->actions())
            if (const QChar letter = MnemonicOf(action->text()); !letter.isNull())
                used[menu].insert(letter);
    for (QWidget* menu : menus) {
        // Entries with few letters choose first, so that "Go to..." is not left without one
        // by longer texts that had others to spare.
        QList<QAction*> entries = menu->actions();
        // A stable sort keeps the menu order among entries with equal counts.
        std::stable_sort(entries.begin(), entries.end(), [](QAction* a, QAction* b) {
            return distinctLetters(a->text()) < distinctLetters(b->text());
        });
        for (QAction* action : entries) {
            if (action->isSeparator() || action->text().isEmpty()) continue;
            // An entry shared with an earlier menu already got its letter there.
            if (!MnemonicOf(action->text()).isNull()) continue;
            const QList<QWidget*> in = menusOf(action, menus);
            const QString text = action->text();
            for (qsizetype place : candidatePlaces(text)) {
                const QChar letter = text[place].toLower();
                // A letter must be free in every given menu that holds the entry, and once taken
                // it is marked used in all of them.
                const bool free = std::none_of(in.begin(), in.end(), [&](QWidget* other) {
                    return used[other].contains(letter);
                });
                if (!free) continue;
                for (QWidget* other : in)
                    used[other].insert(letter);
                action->setText(text.left(place) + QLatin1Char('&') + text.mid(place));
                break;
            }
        }
    }
}

} // namespace korv
