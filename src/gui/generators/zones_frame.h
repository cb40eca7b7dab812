#pragma once
// The zone chooser: a check list of every known zone, a one-line text form of the choice
// that can be typed into, and links that choose a whole category at once.

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <vector>

#include "model/zones.h"

class QAction;

namespace korv {

// The choices the links and the generator's "Domain zones" menu offer, in their order.
enum class ZoneChoice { gtld, stld, geo, cctld, runet, idn, cyrillic, chinese, all, clear };
inline constexpr int kZoneChoiceCount = 10;

struct ZoneChoiceText {
    ZoneChoice choice;
    QString link;   // the chooser's link
    QString action; // the generator's menu entry
    QString hint;
};
// Translated captions of every choice.
std::vector<ZoneChoiceText> ZoneChoiceTexts();
TZoneSet ZonesOfChoice(ZoneChoice choice);

class ZonesFrame : public QWidget {
    Q_OBJECT
public:
    explicit ZonesFrame(QWidget* parent = nullptr);

    const TZoneSet& selection() const { return selection_; }
    int zoneCount() const { return zoneCount_; }

    // Replaces the selection (does not extend it).
    void selectZones(const TZoneSet& zones);
    void selectChoice(ZoneChoice choice);
    // Selects the zones the edit names; pieces that name none vanish from the edit.
    void applyZonesText();

    QListWidget* checkList() const { return list_; }
    QLineEdit* zonesEdit() const { return edit_; }
    QAction* applyAction() const { return applyAction_; }

signals:
    void zonesChanged(ZonesFrame* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillZones();
    void setZoneChecked(int zone, bool checked);
    void updateFromChecks();
    QWidget* buildLinks();

    QListWidget* list_;
    QLineEdit* edit_;
    QAction* applyAction_;
    TZoneSet selection_;
    int zoneCount_ = 0;
    bool settingChecks_ = false;
};

} // namespace korv
