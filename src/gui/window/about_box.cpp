/*
 * Builds the About dialog as a column: the program icon, the plain-text block from AboutText, two
 * clickable link labels for the product address and the contact mail, and an OK button that
 * accepts the dialog. AboutText is static and needs no dialog instance.
 */
#include "window/about_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "list/state_images.h"
#include "shell/product_info.h"
#include "text/program_version.h"

namespace korv {
namespace {

QLabel* linkLabel(const QString& href, const QString& text, QWidget* parent) {
    // Both the target and the shown text are HTML-escaped before they go into the anchor, so a
    // quote or angle bracket cannot break the markup. With setOpenExternalLinks a click opens the
    // link itself instead of only emitting linkActivated.
    auto* label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped()),
        parent);
    label->setAlignment(Qt::AlignCenter);
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}

} // namespace

QString TFrmAbout::AboutText() {
    const QString lineBreak = QStringLiteral("\r\n");
    const std::string_view version = ProgramFileVersion();
    return tr("Korv program") + QLatin1Char(' ') +
           QString::fromUtf8(version.data(), qsizetype(version.size())) + lineBreak +
           tr("Written by the Korv developers.") + lineBreak +
           tr("In developing the program used icons") + QLatin1Char(' ') +
           tr("drawn for Korv and those of your desktop's icon theme") + lineBreak +
           QStringLiteral("_________________________") + lineBreak + lineBreak;
}

TFrmAbout::TFrmAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About..."));
    setWindowIcon(ProgramIcon());
    auto* layout = new QVBoxLayout(this);

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(QSize(48, 48)));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    Memo1 = new QLabel(AboutText(), this);
    // Plain text, so nothing in the translated strings is rendered as markup.
    Memo1->setTextFormat(Qt::PlainText);
    Memo1->setAlignment(Qt::AlignCenter);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Memo1->setMinimumWidth(360);
    layout->addWidget(Memo1);

    // The mail label's target gets the mailto: scheme, while its visible text is the bare address.
    const QString url = QString::fromLatin1(kProductUrl);
    const QString email = QString::fromLatin1(kContactEmail);
    layout->addWidget(linkLabel(url, url, this));
    layout->addWidget(linkLabel(QStringLiteral("mailto:") + email, email, this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace korv
