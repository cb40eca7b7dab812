/*
 * Runs the zone chooser: a check list of every known zone in two columns, a lower-cased text line
 * naming the selection, and links for group choices. updateFromChecks rebuilds selection_ from the
 * check boxes, then refreshes zoneCount_ and the text line and emits zonesChanged. Code that
 * changes checks sets settingChecks_ so that the per-item itemChanged is ignored, and runs one
 * update at the end. Text typed in the line flows back into the checks on Return, the apply action
 * or loss of focus.
 */
#include "generators/zones_frame.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "namegen/name_generator.h"

namespace korv {
namespace {

// A check list laid out in two columns, filled row by row.
class TwoColumnList : public QListWidget {
public:
    // Left-to-right flow with wrapping fills the list row by row. The Adjust resize mode relays it
    // out on each resize.
    explicit TwoColumnList(QWidget* parent) : QListWidget(parent) {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

protected:
    // Each grid cell is half the viewport wide, so two fit per row. std::max keeps the width at
    // least 1 when the viewport is tiny. The row height is the font height plus 6 px. Example: a
    // 300 px viewport gives cells 150 px wide.
    void resizeEvent(QResizeEvent* event) override {
        QListWidget::resizeEvent(event);
        const int rowHeight = fontMetrics().height() + 6;
        setGridSize(QSize(std::max(1, viewport()->width() / 2), rowHeight));
    }
};

QString Link(const QString& caption) {
    // The caption is HTML-escaped so that "&" or "<" in a translation shows literally. The "#"
    // target only makes it a link, and the label's linkActivated connection does the work.
    return QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped());
}

// The edit converts what is typed to lower case, keeping the caret where it was.
void LowerCaseEdits(QLineEdit* edit) {
    // textEdited fires only for user edits, not for setText, so the setText here does not re-enter
    // the handler. The caret is clamped because lower-casing can change the length, as "İ" becomes
    // two UTF-16 units.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString lower = text.toLower();
        if (lower == text) return;
        const int caret = edit->cursorPosition();
        edit->setText(lower);
        edit->setCursorPosition(std::min(caret, int(lower.size())));
    });
}

} // namespace

// The order of entries sets both the order of the menu actions and the order of the link grid. The
// second text is shown in the menu, the third on the link and the fourth as a tooltip.
std::vector<ZoneChoiceText> ZoneChoiceTexts() {
    return {
        {ZoneChoice::gtld, ZonesFrame::tr("gTLD"), ZonesFrame::tr("GTLD"),
         ZonesFrame::tr("Generic top-level domains")},
        {ZoneChoice::stld, ZonesFrame::tr("sTLD"), ZonesFrame::tr("sTLD"),
         ZonesFrame::tr("Sponsored generic top-level domains")},
        {ZoneChoice::geo, ZonesFrame::tr("geoTLD"), ZonesFrame::tr("GeoTLD"),
         ZonesFrame::tr("Geographic generic top-level domains")},
        {ZoneChoice::cctld, ZonesFrame::tr("ccTLD"), ZonesFrame::tr("ccTLD"),
         ZonesFrame::tr("Country code top-level domains")},
        {ZoneChoice::runet, ZonesFrame::tr("Runet (Lat.)"), ZonesFrame::tr("RuNet"),
         ZonesFrame::tr("Russian domain zones (except IDN)")},
        {ZoneChoice::idn, ZonesFrame::tr("IDN"), ZonesFrame::tr("IDN"),
         ZonesFrame::tr("Internationalized domain names")},
        {ZoneChoice::cyrillic, ZonesFrame::tr("Cyrillic"), ZonesFrame::tr("Cyrillic"),
         ZonesFrame::tr("Cyrillic domain zones")},
        {ZoneChoice::chinese, ZonesFrame::tr("Chinese"), ZonesFrame::tr("Chineese"),
         ZonesFrame::tr("Chinese domain zones")},
        {ZoneChoice::all, ZonesFrame::tr("All zones"), ZonesFrame::tr("All zones"),
         ZonesFrame::tr("Every known zone")},
        {ZoneChoice::clear, ZonesFrame::tr("Clear"), ZonesFrame::tr("Clear"),
         ZonesFrame::tr("No zone")},
    };
}

// "clear", and any value outside the listed cases, falls through to an empty set.
TZoneSet ZonesOfChoice(ZoneChoice choice) {
    switch (choice) {
    case ZoneChoice::gtld:
        return GTldZones();
    case ZoneChoice::stld:
        return SponsoredZones;
    case ZoneChoice::geo:
        return GeoZones;
    case ZoneChoice::cctld:
        return CcTldZones();
    case ZoneChoice::runet:
        return RuNetZones;
    case ZoneChoice::idn:
        return IdnZones();
    case ZoneChoice::cyrillic:
        return CyrillicZones;
    case ZoneChoice::chinese:
        return ChineseZones;
    case ZoneChoice::all:
        return TZoneSet::allKnown();
    case ZoneChoice::clear:
        break;
    }
    return {};
}

ZonesFrame::ZonesFrame(QWidget* parent)
    : QWidget(parent), list_(new TwoColumnList(this)), edit_(new QLineEdit(this)),
      applyAction_(new QAction(this)) {
    applyAction_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    applyAction_->setToolTip(tr("Select the zones named in the line"));
    edit_->addAction(applyAction_, QLineEdit::TrailingPosition);
    edit_->setPlaceholderText(tr("com, net, org"));
    // The event filter applies the typed zones when the line loses focus.
    edit_->installEventFilter(this);
    LowerCaseEdits(edit_);
    connect(applyAction_, &QAction::triggered, this, &ZonesFrame::applyZonesText);
    connect(edit_, &QLineEdit::returnPressed, this, &ZonesFrame::applyZonesText);
    // Item changes made by the frame's own code are ignored while settingChecks_ is set.
    connect(list_, &QListWidget::itemChanged, this, [this] {
        if (!settingChecks_) updateFromChecks();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_, 1);
    layout->addWidget(edit_);
    layout->addWidget(buildLinks());
    fillZones();
}

QWidget* ZonesFrame::buildLinks() {
    auto* links = new QWidget(this);
    auto* grid = new QGridLayout(links);
    grid->setContentsMargins(0, 0, 0, 0);
    // Links fill five per row: entries 0 to 4 take row 0 and 5 to 9 take row 1. Each gets the
    // object name zoneLink followed by its index.
    constexpr int kPerRow = 5;
    int index = 0;
    for (const ZoneChoiceText& text : ZoneChoiceTexts()) {
        auto* label = new QLabel(Link(text.link), links);
        label->setToolTip(text.hint);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setObjectName(QStringLiteral("zoneLink%1").arg(index));
        const ZoneChoice choice = text.choice;
        connect(label, &QLabel::linkActivated, this, [this, choice] { selectChoice(choice); });
        grid->addWidget(label, index / kPerRow, index % kPerRow);
        ++index;
    }
    return links;
}

// Item i is created for zone i, and later code relies on list row equal to zone index. The flag
// suppresses per-item updates, and one final call sets the count and text and emits zonesChanged.
void ZonesFrame::fillZones() {
    settingChecks_ = true;
    for (int zone = 0; zone < kKnownZoneCount; ++zone) {
        auto* item = new QListWidgetItem(QString::fromUtf8(ZoneName(zone)), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    settingChecks_ = false;
    updateFromChecks();
}

// The zone is used directly as a list row and must be below kKnownZoneCount.
void ZonesFrame::setZoneChecked(int zone, bool checked) {
    list_->item(zone)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    if (checked)
        selection_.insert(zone);
    else
        selection_.erase(zone);
}

// Every known zone is set on or off, so the checks end up exactly the known zones found in
// `zones`, followed by a single update.
void ZonesFrame::selectZones(const TZoneSet& zones) {
    settingChecks_ = true;
    for (int zone = 0; zone < kKnownZoneCount; ++zone)
        setZoneChecked(zone, zones.contains(zone));
    settingChecks_ = false;
    updateFromChecks();
}

void ZonesFrame::selectChoice(ZoneChoice choice) {
    selectZones(ZonesOfChoice(choice));
}

// The line is rewritten from the selection with setText, which raises no textEdited. After an
// apply, the line shows the selection's own text rather than what was typed.
void ZonesFrame::updateFromChecks() {
    selection_.clear();
    for (int zone = 0; zone < kKnownZoneCount; ++zone)
        if (list_->item(zone)->checkState() == Qt::Checked) selection_.insert(zone);
    zoneCount_ = ZoneSetCount(selection_);
    edit_->setText(QString::fromStdString(ZonesText(selection_)));
    emit zonesChanged(this);
}

void ZonesFrame::applyZonesText() {
    selectZones(ZoneSetFromText(edit_->text().toStdString()));
}

// Returns the base result, so the focus-out event still reaches the line edit after the zones are
// applied.
bool ZonesFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::FocusOut) applyZonesText();
    return QWidget::eventFilter(watched, event);
}

} // namespace korv
