#pragma once
// The program's window over a plan session, on settings and plan files of a
// private folder, wired as the program wires them; plan file dialogs answered
// with paths set by the test, message boxes recorded (those of the session
// and those of the widgets).

#include "dtmrules.h"
#include "messages.h"
#include "plansession.h"
#include "qtplanfiledialogs.h"
#include "tconfig.h"
#include "tdtm.h"
#include "testsupport.h"
#include "tfrmfile.h"
#include "tfrmmain.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class ScriptedDialogs : public IPlanFileDialogs {
public:
    QString openPath, savePath;
    QString openPlanFileName(const QString &) override { return openPath; }
    QString savePlanFileName(const QString &) override { return savePath; }
};

struct ProgramWindow {
    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    ScriptedDialogs dialogs;
    std::unique_ptr<TConfig> config;
    PlanSession session{boxes};
    Tdtm &dtm = session.dtm();
    TDtmRules *rules = &session.rules();
    TfrmFile &file = session.file();
    std::unique_ptr<TfrmMain> window;

    // Settings live in settingsDir (the private folder when empty); the
    // program's data files are read from programFolder.
    explicit ProgramWindow(const QString &settingsDir = QString(),
                           const QString &programFolder = TestSupport::dataBuildDir())
    {
        const QString settings = settingsDir.isEmpty() ? dir.path() : settingsDir;
        config = std::make_unique<TConfig>(TConfig::Locations{
            settings + "/user.ini", settings + "/data", settings + "/machine", settings});
        SetupMainConfig(*config);
        config->WriteLocalValue(TfrmMain::kShowStartupSetting, false);
        window = std::make_unique<TfrmMain>(*config, programFolder);
        window->setSession(session);
        // The new-plan assistant is modal; its own suite drives it.
        window->OnNewPlanWizard = nullptr;
        window->setPlanFileDialogs(&dialogs);
        window->resize(1200, 800);
        window->Activate();
    }
    ~ProgramWindow()
    {
        window.reset();
        file.ClosePlan();
    }

    // A writable copy of the sample plan in the private folder, under name.
    QString samplePlan(const QString &name = QStringLiteral("Muestra"))
    {
        const QString path = dir.filePath(name + ".orv");
        QFile::remove(path);
        if (!QFile::copy(TestSupport::dataBuildDir() + "/Tarvo Moda.orv", path))
            qFatal("cannot copy the sample plan");
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    QAction *act(const char *name) { return window->action(QLatin1String(name)); }
    void modifyCompany(const QString &nombre)
    {
        dtm.tblEmpresa.Edit();
        dtm.tblEmpresa.FieldByName(u"Nombre")->setValue(nombre);
        dtm.tblEmpresa.Post();
    }
};
