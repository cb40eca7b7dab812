#pragma once
// The settings frame of one data source, embedded in the options dialog while that
// source is selected. Each source has its frame class in SourceFrameClasses(), indexed
// by source number; the dialog uses a frame only through these operations.

#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace korv {

class TKorvScanner;

class SourceOptionsFrame : public QWidget {
    Q_OBJECT
public:
    SourceOptionsFrame(TKorvScanner& source, QWidget* parent) : QWidget(parent), source_(source) {}
    virtual void LoadFromSource() = 0;
    virtual void SaveToSource() = 0;

protected:
    TKorvScanner& source_;
};

// The settings every source shares: the response time-out and "Scan with www."; for the
// whois source also how its RDAP records are used.
class CommonSourceOptionsFrame : public SourceOptionsFrame {
    Q_OBJECT
public:
    CommonSourceOptionsFrame(TKorvScanner& source, QWidget* parent);
    void LoadFromSource() override;
    void SaveToSource() override;

    QSpinBox* timeOutSpin() const { return timeOut_; }
    QCheckBox* wwwCheck() const { return www_; }
    // Null for a source without RDAP records.
    QComboBox* rdapCombo() const { return rdap_; }

private:
    QSpinBox* timeOut_ = nullptr;
    QCheckBox* www_ = nullptr;
    QComboBox* rdap_ = nullptr;
};

using CreateSourceFrame = SourceOptionsFrame* (*)(TKorvScanner& source, QWidget* parent);
// The frame class of each source, by source number.
const std::vector<CreateSourceFrame>& SourceFrameClasses();

} // namespace korv
