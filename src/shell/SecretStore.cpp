/*
 * Implements the two secret stores behind one interface: an in-memory hash that stores only when
 * built to accept, and, when the build has QtKeychain, a keyring store under one service name that
 * waits for each job before it returns. Without QtKeychain the keyring store refuses every store
 * and finds nothing, so callers keep the secret themselves. servicePasswordPromptReason builds the
 * text shown when the password has to be typed at start.
 */
#include "SecretStore.h"

#include <QEventLoop>
#include <QTimer>

#ifdef QUALDOMINI_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

bool MemorySecretStore::store(const QString &key, const QString &secret)
{
    // A store built with acceptsSecrets false refuses every secret, so load never finds anything
    // in it.
    if (!m_accepts)
        return false;
    m_secrets.insert(key, secret);
    return true;
}

std::optional<QString> MemorySecretStore::load(const QString &key)
{
    const auto it = m_secrets.constFind(key);
    if (it == m_secrets.constEnd())
        return std::nullopt;
    return it.value();
}

void MemorySecretStore::remove(const QString &key)
{
    m_secrets.remove(key);
}

#ifdef QUALDOMINI_HAVE_KEYCHAIN

namespace {

const QString kService = QStringLiteral("QualdoMini");

// The keyring answers asynchronously; the station waits a few seconds for it
// and takes no answer as no keyring.
bool runJob(QKeychain::Job &job)
{
    // The job lives on the caller's stack, which is why auto-delete is turned off before it
    // starts.
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The five-second timer and the finished signal both quit the same loop, and whichever comes
    // first ends the wait.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    // Covers a job that finishes inside start, where the loop would otherwise sit until the timer
    // fired.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A timeout counts as failure even if the job finishes later.
    return finished && job.error() == QKeychain::NoError;
}

} // namespace

bool KeyringSecretStore::isBuilt()
{
    return true;
}

bool KeyringSecretStore::store(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job);
}

std::optional<QString> KeyringSecretStore::load(const QString &key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    // A failed or timed-out read counts as no secret.
    if (!runJob(job))
        return std::nullopt;
    return job.textData();
}

void KeyringSecretStore::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    // A failed delete is ignored.
    runJob(job);
}

#else

bool KeyringSecretStore::isBuilt()
{
    return false;
}

bool KeyringSecretStore::store(const QString &, const QString &)
{
    return false;
}

std::optional<QString> KeyringSecretStore::load(const QString &)
{
    return std::nullopt;
}

void KeyringSecretStore::remove(const QString &) {}

#endif

QString servicePasswordPromptReason(bool rememberAsked)
{
    // rememberAsked picks the cause named: the keyring gave nothing, or else no keyring or
    // remembering was not asked in the settings.
    const QString why = rememberAsked
        ? QStringLiteral("El almacén de claves del sistema no ha dado la clave del servicio de receta electrónica: "
                         "no hay almacén de claves o no la tiene.")
        : QStringLiteral("La clave del servicio de receta electrónica no se recuerda: no hay almacén de claves del "
                         "sistema o en Configuración no se pidió recordarla.");
    return why
        + QStringLiteral("\nLa clave se guarda sólo en memoria hasta que cierre el programa, nunca en un archivo. "
                         "Si cancela, el Servicio de Salud rechazará las peticiones hasta que la teclee en "
                         "Configuración.");
}
