/*
 * Makes the per-source settings frame used by the options dialog. It copies the time-out, the www
 * flag and, for the whois scanner, the RDAP mode between its controls and the scanner.
 */
#include "dialogs/source_options_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

#include "app/options.h"
#include "engine/korv_scanner.h"
#include "whois/whois_scanner.h"

namespace korv {

namespace {

constexpr int kMsPerSecond = 1000;

template <typename Frame> SourceOptionsFrame* create(TKorvScanner& source, QWidget* parent) {
    return new Frame(source, parent);
}

} // namespace

CommonSourceOptionsFrame::CommonSourceOptionsFrame(TKorvScanner& source, QWidget* parent)
    : SourceOptionsFrame(source, parent) {
    timeOut_ = new QSpinBox(this);
    // The scanner keeps milliseconds and the spin box whole seconds, so both bounds are divided by
    // 1000 with integer division.
    timeOut_->setRange(kMinTimeOutMs / kMsPerSecond, kMaxTimeOutMs / kMsPerSecond);
    timeOut_->setValue(5);
    www_ = new QCheckBox(tr("Scan with www."), this);
    www_->setToolTip(tr("Scan with www. subdomain"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Waiting for response, sec."), timeOut_);
    form->addRow(www_);
    if (dynamic_cast<TWhoisScanner*>(&source_)) {
        // In the order of RdapUse.
        rdap_ = new QComboBox(this);
        rdap_->addItems({tr("Port 43 and RDAP"), tr("Port 43 only"), tr("RDAP first where a zone has it")});
        form->addRow(tr("RDAP"), rdap_);
    }
}

void CommonSourceOptionsFrame::LoadFromSource() {
    // This truncates: a stored 7500 ms shows as 7 and is saved back as 7000.
    timeOut_->setValue(source_.TimeOut.load() / kMsPerSecond);
    www_->setVisible(source_.HasWww);
    www_->setChecked(source_.HasWww && source_.Www);
    // rdap_ exists only for a TWhoisScanner, so this reference cast matches the constructor's
    // check; the combo index is the RdapUse value.
    if (rdap_) rdap_->setCurrentIndex(int(dynamic_cast<TWhoisScanner&>(source_).RdapMode()));
}

void CommonSourceOptionsFrame::SaveToSource() {
    source_.TimeOut = timeOut_->value() * kMsPerSecond;
    // A hidden box is unchecked, so a source without the option ends with it off.
    source_.Www = !www_->isHidden() && www_->isChecked();
    if (rdap_) dynamic_cast<TWhoisScanner&>(source_).SetRdapMode(RdapUse(rdap_->currentIndex()));
}

const std::vector<CreateSourceFrame>& SourceFrameClasses() {
    // There is one entry, so only source number 0 has a frame class.
    static const std::vector<CreateSourceFrame> classes{&create<CommonSourceOptionsFrame>};
    return classes;
}

} // namespace korv
