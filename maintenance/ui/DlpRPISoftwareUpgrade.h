#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class NetClientCmd;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// Shows the update window for a controller of the version given, modal over parent; a package
// it downloads goes to the upload function. The update dialogs provide it
// (runControllerUpdateWindow()); the window hands it to the maintenance dialogs.
using ControllerUpdateWindow =
    std::function<void(const QString &version, QWidget *parent,
                       const std::function<void(const QString &file)> &upload)>;

// The controller software upgrade of one printer: a local package (.upgrade) sent over the
// printer's file transfer with file type "upgrade", or a package from the update service
// (through `updateWindow`; without it the download is not offered).
class DlpRPISoftwareUpgrade : public QDialog
{
    Q_OBJECT
  public:
    explicit DlpRPISoftwareUpgrade(NetClientCmd *client, QWidget *parent = nullptr,
                                   ControllerUpdateWindow updateWindow = {});

    QString chosenFile() const { return m_file; }
    QString messageText() const;

    // Closing ends the choice of this printer as an upgrade target, whether or not a package
    // was sent.
    void done(int result) override;

  signals:
    // The package to send to the printers chosen for an upgrade ("isManagerSelected").
    void sUpload(QString file);

  public slots:
    void onDownload();
    void onLoading();
    void onUpgrade();
    void update(QString version);

  private:
    QPointer<NetClientCmd> m_client;
    ControllerUpdateWindow m_updateWindow;
    QString m_file;
    QLineEdit *m_lePath;
    QLabel *m_lbMessage;
    QPushButton *m_pbLoading;
    QPushButton *m_pbDownload;
    QPushButton *m_pbUpgrade;
};
