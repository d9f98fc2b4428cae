#pragma once

#include "ui/CBaseWindow.h"

#include "app/AppServices.h"
#include "app/DlpOrvaneApp.h"
#include "app/shell/WidgetPrompts.h"

#include <memory>

class AutoSave;
class DlpClipZWidget;
class DlpGlCamareWidget;
class DlpMainWindow;
class DlpMenuBar;
class GLBox;

namespace Orvane3Ds
{
class DRenderHost;
class IGlApplication;
} // namespace Orvane3Ds

// The program's top-level window: the frameless shell around the inner main window, owner of
// the central application object. Closing it ends the process (after asking to save models).
class CDlpMainWindow : public CBaseWindow
{
    Q_OBJECT
  public:
    // `arguments` are the process arguments without the program name; the first one may name a
    // part (.stl, .obj, .3mf) or project (.vxpj, .orvane) to open. `appDataDir` is the per-user
    // application-data folder (empty: the system's; tests pass their own); `applicationDir` the
    // folder of the shipped files (empty: the executable's). `services` are the program's (the
    // printer network); without them the window has no printers.
    explicit CDlpMainWindow(const QStringList &arguments = {}, QWidget *parent = nullptr,
                            const QString &appDataDir = QString(),
                            const QString &applicationDir = QString(),
                            const AppServices &services = AppServices());
    ~CDlpMainWindow() override;

    DlpOrvaneApp *app() { return &m_app; }
    DlpMainWindow *mainWindow() const { return m_mainWindow; }
    GLBox *glBox() const { return m_glBox; }
    Orvane3Ds::DRenderHost *renderHost() const { return m_host.get(); }
    DlpClipZWidget *clipWidget() const { return m_clip; }
    DlpGlCamareWidget *cameraButtons() const { return m_camera; }
    DlpMenuBar *dlpMenuBar() const { return m_menuBar; }
    QString language() const { return m_language; }

    // Opens the file named on the command line by its suffix: parts (.stl, .obj, .3mf, .slc) and
    // projects (.vxpj, .orvane). Any other file is not opened, and the user is told so.
    void openStartupFile(const QString &path);

  public slots:
    void updateClipZTotal();
    void onShowManuSupportUI();
    void onchangeLanguage();

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    void onAppEvent(Orvane3Ds::EAppEvent event, const QString &text);
    void tellStartupNote(const QString &note);
    // Asks whether to open the newest copy a session left behind without closing; every such
    // copy is set aside either way.
    void offerRecovery(const QStringList &copies);
    // Cancels the jobs still running and waits for them, before the program ends.
    void endJobs();

    // First member: everything else of the window uses it.
    // The application object's message boxes and dialogs; made before it, gone after it.
    WidgetPrompts m_prompts;
    DlpOrvaneApp m_app;
    // Ends (removing its copy) before the application object goes.
    std::unique_ptr<AutoSave> m_autoSave;
    std::unique_ptr<Orvane3Ds::DRenderHost> m_host;
    // What the view calls: forwards to m_host, and to nothing once the host is gone.
    std::unique_ptr<Orvane3Ds::IGlApplication> m_viewEntry;
    GLBox *m_glBox = nullptr;
    DlpGlCamareWidget *m_camera = nullptr;
    DlpClipZWidget *m_clip = nullptr;
    DlpMainWindow *m_mainWindow = nullptr;
    DlpMenuBar *m_menuBar = nullptr;
    QString m_language;
    // Start-up arguments that could not be used, told to the user once the window is shown.
    QStringList m_startupNotes;
};

// The window side of the program: the application context (start-up), the main window with the
// window's arguments ("--platform X,Y,Z" and the file; see windowArguments()) and the program's
// services, the automatic new-version check; then the event loop. argc and argv are Qt's own
// options only. Returns the exit status.
int runWindow(int &argc, char **argv, const QStringList &arguments, const AppServices &services);
