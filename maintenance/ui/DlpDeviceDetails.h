#pragma once

#include "maintenance/ui/DlpRPISoftwareUpgrade.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class DeviceMaintenance;
class DlpHardwareUpgrade;
class NetClientCmd;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace QSsh
{
class SshConnection;
}

// The maintenance dialog of one printer: its board details (asked over the command channel),
// the SSH maintenance operations on its controller, search in the details, and the controller
// software and control-board firmware upgrades.
class DlpDeviceDetails : public QDialog
{
    Q_OBJECT
  public:
    explicit DlpDeviceDetails(QWidget *parent = nullptr);
    ~DlpDeviceDetails() override;

    // Sets the dialog up for the printer and runs it modally.
    int openFor(NetClientCmd *client);
    // The set-up part of openFor(): title, SSH connection (nested event loop, at most the
    // session's connect timer), the printer's messages. The caller shows the dialog.
    void prepare(NetClientCmd *client);

    // How the controller software upgrade shows the update service's package (see
    // DlpRPISoftwareUpgrade); without it the download is not offered.
    void setControllerUpdateWindow(ControllerUpdateWindow window) { m_updateWindow = window; }

    QString statusText() const;
    QString detailsText() const;
    QSsh::SshConnection *sshConnection() const;
    // True while a control-board firmware upgrade started from this dialog runs.
    bool firmwareUpgradeRunning() const;

    // While a firmware upgrade runs the dialog stays open: breaking the upgrade off can leave
    // the board unusable. The user is asked, and may have the dialog close once it ends.
    void done(int result) override;

  signals:
    void sUpload(QString file);

  public slots:
    void onTabIndexChange(int index);
    void onParseCommand(NetClientCmd *client, QByteArray cmd);
    void onUpgradeRPISoftware();
    void onUpgradeHardware();
    void onCalibrationLightMachine();
    void onChangeLightPowerImage();
    void onUpdateMaterialData();
    void onSearchClick();
    void onShowMsg(QString msg, int p);
    void onShowMsg(QString msg);
    void onResetLightmachine();
    void onSystemConfig();
    void onDownCoreDumpFile();

  private:
    ControllerUpdateWindow m_updateWindow;
    void connectSsh();
    bool sshReady();
    // An open-file dialog starting at the path remembered under key; stores the choice.
    // Empty (after the "nothing chosen" warning) when the user cancels.
    QString chooseFile(const char *title, const char *filter, const QString &key);
    bool confirmWhilePrinting();
    void runUpload(const QString &file, int which);
    // Runs one maintenance operation with the tabs disabled and the Cancel button enabled.
    void runOperation(const std::function<void(DeviceMaintenance &)> &operation, bool withProgress);

    QPointer<NetClientCmd> m_client;
    bool m_detailsAsked = false; // a details record was asked for and not yet read
    QPointer<QSsh::SshConnection> m_connection;
    QString m_boardAId, m_boardAVersion, m_boardBId, m_boardBVersion, m_controlSerial,
        m_controlVersion;
    QMetaObject::Connection m_parseConnection;

    QTabWidget *m_tabs;
    QTextEdit *m_teDetails;
    QLineEdit *m_leSearch;
    QPushButton *m_pbSearch;
    QPushButton *m_pbUpgradeSoftware;
    QPushButton *m_pbUpgradeHardware;
    QPushButton *m_pbCalibration;
    QPushButton *m_pbLightPower;
    QPushButton *m_pbMaterial;
    QPushButton *m_pbResetCalibration;
    QPushButton *m_pbSystemConfig;
    QPushButton *m_pbCoreDump;
    QLabel *m_lbStatus;
    QPushButton *m_pbCancel;
    DeviceMaintenance *m_running = nullptr;
    QPointer<DlpHardwareUpgrade> m_hardware;
    bool m_closeAfterUpgrade = false;
    int m_closeResult = QDialog::Rejected;
};
