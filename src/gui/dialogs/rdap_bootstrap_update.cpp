/*
 * Fetches the RDAP bootstrap file on a worker thread while a busy progress window runs modally,
 * then tells the user whether the file was replaced.
 */
#include "dialogs/rdap_bootstrap_update.h"

#include <thread>

#include <QMessageBox>
#include <QMetaObject>
#include <QProgressDialog>

#include "settings/ini_file.h"
#include "shell/product_info.h"
#include "whois/rdap_bootstrap.h"
#include "whois/rdap_settings.h"

namespace korv {

bool UpdateRdapBootstrapWithProgress(QWidget* parent, const std::string& settingsPath,
                                     const std::string& url) {
    net::RdapRequestOptions options;
    // Set first as the default, before ReadRdapNetworkSettings reads the stored settings into the
    // same options.
    options.timeoutMs = 60000;
    ReadRdapNetworkSettings(IniFile(settingsPath), options);

    QProgressDialog progress(QObject::tr("Fetching the RDAP bootstrap file..."), QObject::tr("Cancel"),
                             0, 0, parent);
    progress.setWindowTitle(QString::fromLatin1(kApplicationTitle));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    net::RdapClient client;
    RdapBootstrapUpdate update;
    std::thread fetcher([&] {
        update = UpdateRdapBootstrap(url, settingsPath, options, &client);
        // Queued to the dialog's thread, reset closes the window and ends exec() once the fetch is
        // done.
        QMetaObject::invokeMethod(&progress, &QProgressDialog::reset, Qt::QueuedConnection);
    });
    progress.exec();
    // A cancelled fetch ends at once; a finished one has ended already.
    client.abort();
    // Joining before `update` is read means the worker has finished writing it, and the lambda's
    // references to these locals stay valid until then.
    fetcher.join();

    const QString title = QString::fromLatin1(kApplicationTitle);
    if (update.Updated)
        QMessageBox::information(parent, title,
                                 QObject::tr("The RDAP bootstrap file of %1 is now in use.")
                                     .arg(QString::fromStdString(update.Publication)));
    else
        QMessageBox::warning(parent, title,
                             QObject::tr("The RDAP bootstrap file was not updated: %1")
                                 .arg(QString::fromStdString(update.Message)));
    return update.Updated;
}

} // namespace korv
