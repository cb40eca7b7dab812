#pragma once
// The options dialog's page of whois servers: the server table the program runs with,
// read only, with each record's effective host (a host changed in the settings says so).

#include <QWidget>

class QTableWidget;

namespace korv {

class TScanManager;

class WhoisServersPage : public QWidget {
    Q_OBJECT
public:
    explicit WhoisServersPage(QWidget* parent = nullptr);

    // Fills the table from the manager's whois source; empty when it has none.
    void Load(const TScanManager& manager);
    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_ = nullptr;
};

} // namespace korv
