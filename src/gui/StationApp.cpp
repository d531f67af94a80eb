#include "StationApp.h"

#include "QualdoMini.h"
#include "ServiceStatusLabel.h"
#include "shell/SecretStore.h"
#include "shell/StationLogic.h"
#include "TrainingView.h"

#include <QStatusBar>

StationApp::StationApp(const StationPaths &paths)
{
    // QUALDOMINI_NO_KEYRING keeps secrets in memory: for test runs and
    // machines without a desktop session, where the keyring cannot answer.
    if (KeyringSecretStore::isBuilt() && qEnvironmentVariableIsEmpty("QUALDOMINI_NO_KEYRING"))
        m_secrets = std::make_unique<KeyringSecretStore>();
    else
        m_secrets = std::make_unique<MemorySecretStore>();
    m_logic = std::make_unique<StationLogic>(paths, m_ui, m_procedures, *m_secrets, m_printers);
    m_window = std::make_unique<QualdoMini>(*m_logic);
    m_ui.attach(*m_logic, *m_window);
    m_procedures.attach(*m_logic);
    m_ui.setCatalogue(&m_procedures.catalogue());
}

StationApp::~StationApp()
{
    // The window hands control back before the logic goes.
    m_window.reset();
}

void StationApp::setTraining(TrainingSession *session, const QString &realHome)
{
    m_training = session;
    m_realHome = realHome;
}

void StationApp::start(const QString &commandLine)
{
    if (m_training)
        TrainingView::markTraining(*m_window, *m_training, m_realHome);
    else if (!m_realHome.isEmpty())
        TrainingView::offerTraining(*m_window, m_realHome);
    m_logic->create(commandLine);
    m_window->statusBar()->addPermanentWidget(new ServiceStatusLabel(*m_logic, m_window.get()), 1);
    m_window->show();
    m_logic->startTimers();
}
